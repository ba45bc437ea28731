// The object factory is one registry for the whole process, so every case registers names of
// its own.
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Ref.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using palo2d::ObjectFactory;
using palo2d::Ref;

class Made : public Ref {
public:
    explicit Made(int kind) : mKind(kind) {}
    int mKind;
};

// A new object on every call, as widget and component classes answer.
Ref* MakeFresh() { return (new Made(1))->autorelease(); }

// The same object on every call, as readers answer with their shared instance.
Ref* MakeShared() {
    static Made* const shared = new Made(2);
    return shared;
}

Ref* MakeNothing() { return nullptr; }

// Four creators telling their objects apart, so that a name answered by the wrong entry shows.
template <int Kind>
Ref* MakeKind() {
    static Made* const made = new Made(Kind);
    return made;
}
constexpr ObjectFactory::Instance kKinds[] = {&MakeKind<10>, &MakeKind<11>, &MakeKind<12>, &MakeKind<13>};

int KindOf(Ref* object) {
    auto* made = dynamic_cast<Made*>(object);
    return made ? made->mKind : -1;
}

class ObjectFactoryTest : public ::testing::Test {
protected:
    ~ObjectFactoryTest() override { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    static ObjectFactory* Registry() { return ObjectFactory::getInstance(); }
};

TEST_F(ObjectFactoryTest, NamesAnswerWhatTheirCreationFunctionMakes) {
    ObjectFactory::TypeEntry fresh("objf.Button", &MakeFresh);
    ObjectFactory::TypeEntry shared("objf.NodeReader", &MakeShared);
    ObjectFactory::TypeEntry nothing("objf.Failing", &MakeNothing);
    ObjectFactory::TypeEntry none("objf.NoFunction", nullptr);

    Ref* button = Registry()->createObject("objf.Button");
    Ref* secondButton = Registry()->createObject("objf.Button");
    EXPECT_EQ(KindOf(button), 1);
    EXPECT_EQ(KindOf(secondButton), 1);
    EXPECT_NE(button, secondButton) << "a class makes a new object on each lookup";

    Ref* reader = Registry()->createObject("objf.NodeReader");
    EXPECT_EQ(KindOf(reader), 2);
    EXPECT_EQ(Registry()->createObject("objf.NodeReader"), reader) << "a reader answers its one instance";

    EXPECT_EQ(Registry()->createObject("objf.Failing"), nullptr);
    EXPECT_EQ(Registry()->createObject("objf.NoFunction"), nullptr);
}

TEST_F(ObjectFactoryTest, TheFirstRegistrationOfANameWins) {
    ObjectFactory::TypeEntry first("objf.Twice", &MakeKind<10>);
    ObjectFactory::TypeEntry second("objf.Twice", &MakeKind<11>);
    ObjectFactory::TypeEntry third = second;
    third.createFunction = &MakeKind<12>;
    Registry()->registerType(third);
    EXPECT_EQ(KindOf(Registry()->createObject("objf.Twice")), 10);

    // A name first registered without a function stays without one.
    ObjectFactory::TypeEntry empty("objf.EmptyFirst", nullptr);
    ObjectFactory::TypeEntry late("objf.EmptyFirst", &MakeKind<10>);
    EXPECT_EQ(Registry()->createObject("objf.EmptyFirst"), nullptr);
}

TEST_F(ObjectFactoryTest, TheRegistryKeepsItsCopyWhenTheRecordGoes) {
    { ObjectFactory::TypeEntry scoped("objf.Scoped", &MakeKind<13>); }
    EXPECT_EQ(KindOf(Registry()->createObject("objf.Scoped")), 13);
}

TEST_F(ObjectFactoryTest, UnknownNamesAnswerNull) {
    ObjectFactory::TypeEntry known("objf.Slider", &MakeKind<10>);
    for (const char* name : {"objf.slider", "objf.SLIDER", "objf.Slider ", "objf.Slide", "", "objf.Unknown"}) {
        EXPECT_EQ(Registry()->createObject(name), nullptr) << "'" << name << "'";
    }
    EXPECT_EQ(KindOf(Registry()->createObject("objf.Slider")), 10);
}

// A lookup of a name nobody registered yet used to leave an empty entry behind that hid every
// later registration of that name.
TEST_F(ObjectFactoryTest, ALookupBeforeTheRegistrationDoesNotHideTheName) {
    EXPECT_EQ(Registry()->createObject("objf.Late"), nullptr);
    EXPECT_EQ(Registry()->createObject("objf.Late"), nullptr);
    ObjectFactory::TypeEntry late("objf.Late", &MakeKind<12>);
    EXPECT_EQ(KindOf(Registry()->createObject("objf.Late")), 12);
}

TEST_F(ObjectFactoryTest, ManyRegistrationsAreAllFoundAfterTheTableGrows) {
    // About as many as the whole system registers at start-up, through several rehashes.
    constexpr int kNames = 240;
    for (int i = 0; i < kNames; ++i) {
        const ObjectFactory::TypeEntry entry(("objf.Many" + std::to_string(i)).c_str(), kKinds[i % 4]);
    }
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(KindOf(Registry()->createObject(("objf.Many" + std::to_string(i)).c_str())), 10 + i % 4) << i;
    }
}

} // namespace

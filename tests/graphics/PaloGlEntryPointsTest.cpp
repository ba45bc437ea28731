/*
 * Checks the bridge that carries the UI engine's GL calls to the host. A free function in
 * Zazi::palo2dx calls the installed driver through a virtual slot, and the driver passes the call
 * to the host's GL interface or, for vertex arrays and buffer mapping, to the host's extension
 * table. A recording host takes the place of real GL, so the tests compare logged calls and need
 * no context. The installed driver and the purge hook are shared by the whole process, so each
 * test has to remove what it set; the test without a driver relies on that.
 */
#include "VirtualSlot.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "runtime/Trace.h"
#include "support/RecordingGl.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

using TestSupport::Call;
using TestSupport::GlCall;
using TestSupport::RecordingGl;
using Zazi::palo2dx::PLDriverOpenGLES;
using Zazi::palo2dx::PLDriverOpenGLES20;

namespace {

// The result type and the parameter types are deduced from the function's own signature, so one
// helper fits entry points of any shape. The result is dropped.
template <typename R, typename... Args>
void CallWithDefaults(R (*entry)(Args...)) {
    // Args{} is 0 for a number and null for a pointer. That suits a host that only records its
    // calls, not one that reads through its arguments.
    entry(Args{}...);
}

class PaloBridgeTest : public ::testing::Test {
protected:
    // The bridge takes over the new driver and deletes it in UninstallDriver. The driver keeps a
    // pointer to mGl, so it must be gone before the fixture is.
    void SetUp() override { Zazi::palo2dx::InstallDriver(new PLDriverOpenGLES20(&mGl)); }
    void TearDown() override {
        // Cleared first, because UninstallDriver runs the purge hook if one is set.
        Zazi::palo2dx::SetDirectorPurge(nullptr);
        Zazi::palo2dx::UninstallDriver();
    }

    // A reference to the live log and not a copy, so tests can also clear it between calls.
    std::vector<GlCall>& Calls() { return mGl.mLog.mCalls; }

    // Outlives the driver that points to it: TearDown runs before the fixture's members are
    // destroyed.
    RecordingGl mGl;
};

TEST(PaloDriverSlots, DriverKeepsItsSlotOrder) {
    struct Row {
        const char* mName;
        int mSlot;
        int mExpected;
    };
    // The driver has its own numbering: glDrawArrays is slot 22 here but 40 in the host's
    // IOpenGLES20. A placeholder such as Unused3 has to stay, or glBindBuffer would drop from 4 to
    // 3 and the functions after it would follow.
    const Row rows[] = {
        {"GetVersion", VirtualSlot(&PLDriverOpenGLES::GetVersion), 2},
        {"Unused3", VirtualSlot(&PLDriverOpenGLES::Unused3), 3},
        {"glBindBuffer", VirtualSlot(&PLDriverOpenGLES::glBindBuffer), 4},
        {"glColorMask", VirtualSlot(&PLDriverOpenGLES::glColorMask), 12},
        {"glCompressedTexImage2D", VirtualSlot(&PLDriverOpenGLES::glCompressedTexImage2D), 16},
        {"glDisable", VirtualSlot(&PLDriverOpenGLES::glDisable), 20},
        {"glDrawArrays", VirtualSlot(&PLDriverOpenGLES::glDrawArrays), 22},
        {"glEnable", VirtualSlot(&PLDriverOpenGLES::glEnable), 24},
        {"glFrontFace", VirtualSlot(&PLDriverOpenGLES::glFrontFace), 26},
        {"glCullFace", VirtualSlot(&PLDriverOpenGLES::glCullFace), 27},
        {"glGenBuffers", VirtualSlot(&PLDriverOpenGLES::glGenBuffers), 29},
        {"glGetError", VirtualSlot(&PLDriverOpenGLES::glGetError), 31},
        {"glLineWidth", VirtualSlot(&PLDriverOpenGLES::glLineWidth), 36},
        {"glPixelStorei", VirtualSlot(&PLDriverOpenGLES::glPixelStorei), 42},
        {"glReadPixels", VirtualSlot(&PLDriverOpenGLES::glReadPixels), 47},
        {"glScissor", VirtualSlot(&PLDriverOpenGLES::glScissor), 50},
        {"glTexImage2D", VirtualSlot(&PLDriverOpenGLES::glTexImage2D), 53},
        {"glTexParameteri", VirtualSlot(&PLDriverOpenGLES::glTexParameteri), 54},
        {"glViewport", VirtualSlot(&PLDriverOpenGLES::glViewport), 57},
        {"glGenFramebuffers", VirtualSlot(&PLDriverOpenGLES::glGenFramebuffers), 63},
        {"glIsEnabled", VirtualSlot(&PLDriverOpenGLES::glIsEnabled), 65},
        {"glGetUniformLocation", VirtualSlot(&PLDriverOpenGLES::glGetUniformLocation), 82},
        {"glVertexAttribPointer", VirtualSlot(&PLDriverOpenGLES::glVertexAttribPointer), 83},
        {"glDeleteShader", VirtualSlot(&PLDriverOpenGLES::glDeleteShader), 94},
        {"glUniform1i", VirtualSlot(&PLDriverOpenGLES::glUniform1i), 95},
        {"glUniformMatrix4fv", VirtualSlot(&PLDriverOpenGLES::glUniformMatrix4fv), 112},
        {"glGetProgramInfoLog", VirtualSlot(&PLDriverOpenGLES::glGetProgramInfoLog), 113},
        {"glGetAttribLocation", VirtualSlot(&PLDriverOpenGLES::glGetAttribLocation), 122},
        {"glBindVertexArray", VirtualSlot(&PLDriverOpenGLES::glBindVertexArray), 123},
        {"glGetBufferPointerv", VirtualSlot(&PLDriverOpenGLES::glGetBufferPointerv), 129},
        {"glTexSubImage2D", VirtualSlot(&PLDriverOpenGLES::glTexSubImage2D), 130},
        {"glGetAttribLocationSecond", VirtualSlot(&PLDriverOpenGLES::glGetAttribLocationSecond), 133},
        {"glGetBooleanvSecond", VirtualSlot(&PLDriverOpenGLES::glGetBooleanvSecond), 134},
        {"glGetBufferParameteriv", VirtualSlot(&PLDriverOpenGLES::glGetBufferParameteriv), 135},
    };
    for (const Row& row : rows) EXPECT_EQ(row.mSlot, row.mExpected) << row.mName;
}

// Every entry point reaches the host interface exactly once, in the GL function of its own
// name; the vertex-array and buffer-mapping ones reach the extension table's OES functions.
TEST_F(PaloBridgeTest, EveryEntryPointReachesItsInterfaceFunction) {
    // Without the extension table the entry points in the map below would record nothing.
    mGl.mHasExtensions = true;
    // Entry points whose host function has another name; one not listed here must arrive under its
    // own name.
    const std::map<std::string, std::string> throughExtensions = {
        {"glBindVertexArray", "glBindVertexArrayOES"}, {"glDeleteVertexArrays", "glDeleteVertexArraysOES"},
        {"glGenVertexArrays", "glGenVertexArraysOES"}, {"glMapBuffer", "glMapBufferOES"},
        {"glUnmapBuffer", "glUnmapBufferOES"},
    };
    struct Entry {
        const char* mName;
        std::function<void()> mCall;
    };
    // The included list expands the macro once for each entry point. Here an expansion keeps only
    // the name, once as text and once inside a lambda that calls the function, and ignores the
    // slot, types and arguments. A new entry in the list is therefore tested at once, and only the
    // count below has to follow.
    const Entry entries[] = {
#define ZAZI_PALO_ENTRY(slot, ret, name, params, args) {#name, [] { CallWithDefaults(&Zazi::palo2dx::name); }},
#include "graphics/PaloGlEntryPoints.inl"
#undef ZAZI_PALO_ENTRY
    };
    // The 83 entry points of the driver bridge and the 5 of the UI engine's own render targets.
    ASSERT_EQ(std::size(entries), 88u);
    for (const Entry& entry : entries) {
        // Emptied for each entry, so the count below belongs to this call alone.
        Calls().clear();
        entry.mCall();
        const auto found = throughExtensions.find(entry.mName);
        const std::string expected = found == throughExtensions.end() ? entry.mName : found->second;
        // Fatal, as the next line reads the first record. Exactly one also rules out an extra GL
        // call made along the way.
        ASSERT_EQ(Calls().size(), 1u) << entry.mName;
        EXPECT_EQ(Calls()[0].mName, expected) << entry.mName;
    }
}

TEST_F(PaloBridgeTest, ArgumentsAndResultsPassUnchanged) {
    // Supplies the recorder's results. The three functions whose result is checked get different
    // values, so a result taken from the wrong call would be noticed.
    mGl.mLog.mAnswer = [](const GlCall& call) -> intptr_t {
        if (call.mName == "glGetError") return GL_OUT_OF_MEMORY;
        if (call.mName == "glGetAttribLocation") return 7;
        if (call.mName == "glCheckFramebufferStatus") return GL_FRAMEBUFFER_COMPLETE;
        return 0;
    };
    Zazi::palo2dx::glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const unsigned short indices[3] = {0, 1, 2};
    Zazi::palo2dx::glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
    Zazi::palo2dx::glStencilFunc(GL_EQUAL, 5, 0xF0);
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    // One pointer goes into both the call and the expected record, so they agree whether the
    // record compares addresses or text.
    const char* const attribute = "a_position";
    EXPECT_EQ(Zazi::palo2dx::glGetAttribLocation(3, attribute), 7);
    EXPECT_EQ(Zazi::palo2dx::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The list is in call order, so a call that is out of turn fails as well as one with a changed
    // argument.
    const std::vector<GlCall> expected = {
        Call("glClearColor", 0.25f, 0.5f, 0.75f, 1.0f),
        Call("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, static_cast<const void*>(indices)),
        Call("glStencilFunc", GL_EQUAL, 5, 0xF0),
        Call("glGetError"),
        Call("glGetAttribLocation", 3, attribute),
        Call("glCheckFramebufferStatus", GL_FRAMEBUFFER),
    };
    // Fatal, because the loop below indexes both lists up to the expected length.
    ASSERT_EQ(Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Calls()[i], expected[i]) << i;
}

// Slots no entry point uses belong to the driver all the same and forward like the others.
TEST_F(PaloBridgeTest, DriverSlotsWithoutEntryPointsForwardToo) {
    mGl.mHasExtensions = true;
    // SetUp has installed a driver, so the pointer is not null. Calls through the base class go by
    // virtual slot.
    PLDriverOpenGLES& driver = *Zazi::palo2dx::GetInstalledDriver();
    struct Row {
        std::function<void()> mCall;
        GlCall mExpected;
    };
    // These three only lend their addresses: the records must carry the same pointers that the
    // driver was given.
    GLint value = 0;
    GLboolean flag = GL_FALSE;
    void* pointer = nullptr;
    // Two of the slots repeat a function that has another slot already: glGetAttribLocationSecond
    // must arrive as glGetAttribLocation, and glGetBooleanvSecond as glGetBooleanv.
    // glIsVertexArray and glGetBufferPointerv go to the extension table under their OES names.
    const Row rows[] = {
        {[&] { driver.glHint(GL_GENERATE_MIPMAP_HINT, GL_FASTEST); }, Call("glHint", GL_GENERATE_MIPMAP_HINT, GL_FASTEST)},
        {[&] { driver.glGenerateMipmap(GL_TEXTURE_2D); }, Call("glGenerateMipmap", GL_TEXTURE_2D)},
        {[&] { driver.glUniform2i(4, 5, 6); }, Call("glUniform2i", 4, 5, 6)},
        {[&] { driver.glBlendEquation(GL_FUNC_ADD); }, Call("glBlendEquation", GL_FUNC_ADD)},
        {[&] { driver.glDisableVertexAttribArray(2); }, Call("glDisableVertexAttribArray", 2)},
        {[&] { driver.glFlush(); }, Call("glFlush")},
        {[&] { driver.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value); },
         Call("glGetBufferParameteriv", GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value)},
        {[&] { driver.glGetAttribLocationSecond(9, nullptr); }, Call("glGetAttribLocation", 9, nullptr)},
        {[&] { driver.glGetBooleanvSecond(GL_BLEND, &flag); }, Call("glGetBooleanv", GL_BLEND, &flag)},
        {[&] { driver.glIsVertexArray(3); }, Call("glIsVertexArrayOES", 3)},
        {[&] { driver.glGetBufferPointerv(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &pointer); },
         Call("glGetBufferPointervOES", GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &pointer)},
    };
    for (const Row& row : rows) {
        Calls().clear();
        row.mCall();
        ASSERT_EQ(Calls().size(), 1u) << row.mExpected;
        EXPECT_EQ(Calls()[0], row.mExpected);
    }
    EXPECT_EQ(driver.GetVersion(), 2);
}

TEST_F(PaloBridgeTest, ExtensionSlotsAnswerZeroWhenTheContextHasNoTable) {
    mGl.mHasExtensions = false;
    EXPECT_EQ(Zazi::palo2dx::glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
    EXPECT_EQ(Zazi::palo2dx::glUnmapBuffer(GL_ARRAY_BUFFER), GL_FALSE);
    Zazi::palo2dx::glBindVertexArray(0);
    // An empty log shows that the driver does not fall back to the host's ES 3.0 slots, such as
    // glBindVertexArray, when the table is absent.
    EXPECT_TRUE(Calls().empty());
}

// With no driver installed an entry point is a no-op, never a call through null.
TEST(PaloBridgeWithoutDriver, EntryPointsDoNothingAndAnswerZero) {
    // Fatal, since the rest has meaning only if the tests before it have removed their driver.
    ASSERT_EQ(Zazi::palo2dx::GetInstalledDriver(), nullptr);
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(0));
    EXPECT_EQ(Zazi::palo2dx::glCreateProgram(), 0u);
    EXPECT_EQ(Zazi::palo2dx::glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(Zazi::palo2dx::glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
    EXPECT_EQ(Zazi::palo2dx::glIsEnabled(GL_BLEND), GL_FALSE);
    // Any value but zero will do: a query without a driver must leave the caller's variable as it
    // was, not clear it.
    GLint value = 41;
    Zazi::palo2dx::glGetIntegerv(GL_VIEWPORT, &value);
    EXPECT_EQ(value, 41);
    Zazi::palo2dx::glClearColor(1, 1, 1, 1);
    Zazi::palo2dx::glDrawArrays(GL_TRIANGLES, 0, 3);

    // Each such call leaves a log line naming the entry point.
    Zazi::Trace::GetTraceServer(); // the log goes to the process tracer, as in the product
    ::testing::internal::CaptureStdout();
    Zazi::palo2dx::glUseProgram(3);
    std::fflush(stdout);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Looks only for the name of the entry point, so the wording around it can change freely.
    EXPECT_NE(log.find("glUseProgram"), std::string::npos) << log;
}

// Uninstall purges the UI engine first, while its GL calls still reach the host, and only then
// deletes the driver.
TEST(PaloBridgeUninstall, PurgesTheDirectorBeforeDeletingTheDriver) {
    static RecordingGl* gl = nullptr;
    // Static, because a local class cannot use a function's automatic variables and the purge
    // lambda captures nothing.
    static int purges = 0;
    static int deletions = 0;
    // Counts its own destruction, which shows when the bridge deletes the driver and that it does
    // so once.
    struct CountedDriver : PLDriverOpenGLES20 {
        using PLDriverOpenGLES20::PLDriverOpenGLES20;
        ~CountedDriver() override { ++deletions; }
    };
    RecordingGl recording;
    gl = &recording;
    // Static counters keep their values if the test is repeated in one process, so they are set
    // back here.
    purges = 0;
    deletions = 0;
    Zazi::palo2dx::SetDirectorPurge([] {
        ++purges;
        // On the first run purges is 1 and deletions 0, so 0 == 1 - 1. On the second the driver is
        // long gone and 1 == 2 - 1, so the same check fits both.
        EXPECT_EQ(deletions, purges - 1); // the driver is still there on the first run
        const GLuint texture = 12;
        Zazi::palo2dx::glDeleteTextures(1, &texture);
    });
    Zazi::palo2dx::InstallDriver(new CountedDriver(gl));

    Zazi::palo2dx::UninstallDriver();
    EXPECT_EQ(purges, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(Zazi::palo2dx::GetInstalledDriver(), nullptr);
    // The purge ran twice at most but is recorded once so far; the call reached the host only
    // because the driver was still installed.
    ASSERT_EQ(recording.mLog.mCalls.size(), 1u);
    EXPECT_EQ(recording.mLog.mCalls[0].mName, "glDeleteTextures");

    // A second run purges again and deletes nothing.
    Zazi::palo2dx::UninstallDriver();
    // The purge hook survives an uninstall. Its glDeleteTextures call now finds no driver and does
    // nothing.
    EXPECT_EQ(purges, 2);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(Zazi::palo2dx::GetInstalledDriver(), nullptr);
    // Uninstalling does not clear the hook, so it is removed here, or it would run again at a
    // later uninstall.
    Zazi::palo2dx::SetDirectorPurge(nullptr);
}

} // namespace

/*
 * Converts the XML text of a scene into the bytes of a binary scene file. convertDocument parses
 * the text, writes the node tree twice, first to collect sprite sheets and then for the result,
 * and adds the animation data. buildNodeTree recurses through the elements and lets the reader
 * registered for each class write that node's options. The two methods share the members builder
 * and textures, so builder has to point at a live buffer before buildNodeTree is called.
 * Throughout, children, strings and vectors are written before the table that refers to them, as
 * FlatBuffers requires.
 */
#include "palo/readers/SceneXmlConverter.h"

#include "palo/loader/CSLoader.h"
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/ProjectNodeReader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/ReaderFamily.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace palostudio {

namespace {

using namespace scenefile;
using tinyxml2::XMLElement;

// The fallback is for a missing attribute only; one that is present but empty gives the empty
// text.
const char* ConverterText(const XMLElement* element, const char* name, const char* fallback = "") {
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}
// The fallback does not cover unreadable text: atoi gives 0 for "abc" and 12 for "12px".
int ConverterInt(const XMLElement* element, const char* name, int fallback) {
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : fallback;
}
// As with the integers, text that is not a number gives 0 and not the fallback.
float ConverterFloat(const XMLElement* element, const char* name, float fallback) {
    const char* value = element->Attribute(name);
    return value ? static_cast<float>(std::atof(value)) : fallback;
}
// Only the exact text "True" is true; "true" and "1" are false, whatever the fallback is.
bool ConverterBool(const XMLElement* element, const char* name, bool fallback) {
    const char* value = element->Attribute(name);
    return value ? std::strcmp(value, "True") == 0 : fallback;
}
// Clamps before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would wrap 300 to
// 44.
uint8_t ConverterByte(const XMLElement* element, const char* name, int fallback) {
    const int value = ConverterInt(element, name, fallback);
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The value of the first attribute of that exact name, or null.
const char* FirstAttributeNamed(const XMLElement* element, const char* name) {
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), name)) return attribute->Value();
    }
    return nullptr;
}

flatbuffers::Offset<EasingDataTable> BuildEasing(flatbuffers::FlatBufferBuilder& fbb, const XMLElement* frame) {
    // Without an EasingType the offset is null, so the frame carries no easing table and
    // EasingPoint children are not read.
    if (!frame->Attribute("EasingType")) return 0;
    std::vector<FlatVec2> points;
    for (const XMLElement* point = frame->FirstChildElement("EasingPoint"); point; point = point->NextSiblingElement("EasingPoint")) {
        points.emplace_back(ConverterFloat(point, "X", 0), ConverterFloat(point, "Y", 0));
    }
    // No points give a null offset, so the list is absent from the table instead of present and
    // empty.
    const auto pointList = points.empty() ? flatbuffers::Offset<flatbuffers::Vector<const FlatVec2*>>() : fbb.CreateVectorOfStructs(points);
    return CreateEasingDataTable(fbb, ConverterInt(frame, "EasingType", -1), pointList);
}

// Opens the outer frame table and lets the callback set the one member that fits. The inner table
// has to be finished before this call, since no other table may be started while this builder is
// open.
template <typename Add>
flatbuffers::Offset<SceneFrame> WrapFrame(flatbuffers::FlatBufferBuilder& fbb, Add add) {
    SceneFrameBuilder builder(fbb);
    add(builder);
    return builder.Finish();
}

// One key frame of a timeline, in the sub-table that the timeline's property reads.
flatbuffers::Offset<SceneFrame> BuildFrame(flatbuffers::FlatBufferBuilder& fbb, const std::string& property,
                                           const XMLElement* frame) {
    // A frame that states neither attribute sits at index 0 and tweens. The easing is written
    // here, ahead of the branches, because each kind of frame table refers to it.
    const int index = ConverterInt(frame, "FrameIndex", 0);
    const bool tween = ConverterBool(frame, "Tween", true);
    const auto easing = BuildEasing(fbb, frame);
    if (property == "Position") {
        const FlatVec2 position(ConverterFloat(frame, "X", 0), ConverterFloat(frame, "Y", 0));
        // The position is a fixed-size struct stored inside the table. Its bytes are copied during
        // the call, so the address of a local variable is enough.
        const auto table = CreatePointFrameTable(fbb, index, tween, &position, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_pointFrame(table); });
    }
    // These three properties share one table form, an X and Y pair. The timeline's property text
    // is what tells them apart later.
    if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        const FlatVec2 scale(ConverterFloat(frame, "X", 0), ConverterFloat(frame, "Y", 0));
        const auto table = CreateScaleFrameTable(fbb, index, tween, &scale, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_scaleFrame(table); });
    }
    if (property == "CColor") {
        // The record takes alpha first, then red, green and blue. Each missing channel counts as
        // 255, so a frame with only R="0" becomes opaque cyan.
        const FlatColor color(ConverterByte(frame, "A", 255), ConverterByte(frame, "R", 255), ConverterByte(frame, "G", 255),
                              ConverterByte(frame, "B", 255));
        const auto table = CreateColorFrameTable(fbb, index, tween, &color, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_colorFrame(table); });
    }
    if (property == "FileData") {
        // Written from the inside out: the two strings, the resource that names them, the texture
        // frame, then the wrapper.
        const auto path = fbb.CreateString(ConverterText(frame, "Path"));
        const auto plist = fbb.CreateString(ConverterText(frame, "Plist"));
        const auto resource = CreateResourceDataTable(fbb, path, plist, ConverterInt(frame, "Type", 0));
        const auto table = CreateTextureFrameTable(fbb, index, tween, resource, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_textureFrame(table); });
    }
    if (property == "FrameEvent") {
        const auto value = fbb.CreateString(ConverterText(frame, "Value"));
        const auto table = CreateEventFrameTable(fbb, index, tween, value, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_eventFrame(table); });
    }
    if (property == "Alpha" || property == "ZOrder") {
        const auto table = CreateIntFrameTable(fbb, index, tween, ConverterInt(frame, "Value", 0), easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_intFrame(table); });
    }
    // A frame without a Value counts as visible.
    if (property == "VisibleForFrame") {
        const auto table = CreateBoolFrameTable(fbb, index, tween, ConverterBool(frame, "Value", true), easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_boolFrame(table); });
    }
    if (property == "ActionValue") {
        const auto name = fbb.CreateString(ConverterText(frame, "CurrentAnimationName"));
        const auto table = CreateInnerActionFrameTable(fbb, index, tween, ConverterInt(frame, "InnerActionType", 0), name,
                                                       ConverterInt(frame, "SingleFrameIndex", 0), easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_innerActionFrame(table); });
    }
    if (property == "BlendFunc") {
        const FlatBlendFunc blend(ConverterInt(frame, "Src", 1), ConverterInt(frame, "Dst", 771));
        const auto table = CreateBlendFrameTable(fbb, index, tween, &blend, easing);
        return WrapFrame(fbb, [&](SceneFrameBuilder& b) { b.add_blendFrame(table); });
    }
    // An unknown property still gives a frame, with no member set, so the timeline keeps one entry
    // for each Frame element.
    return WrapFrame(fbb, [](SceneFrameBuilder&) {});
}

flatbuffers::Offset<SceneAction> BuildAction(flatbuffers::FlatBufferBuilder& fbb, const XMLElement* animation) {
    std::vector<flatbuffers::Offset<SceneTimeline>> timelines;
    int duration = 0;
    float speed = 1.0f;
    // A null animation is allowed: the result is then an action of duration 0, speed 1 and no
    // timelines.
    if (animation) {
        duration = ConverterInt(animation, "Duration", 0);
        speed = ConverterFloat(animation, "Speed", 1.0f);
        for (const XMLElement* timeline = animation->FirstChildElement("Timeline"); timeline;
             timeline = timeline->NextSiblingElement("Timeline")) {
            // The property is read once per timeline and decides the table form of all its frames.
            // A timeline without one gets empty frames.
            const std::string property = ConverterText(timeline, "Property");
            std::vector<flatbuffers::Offset<SceneFrame>> frames;
            // Frames keep the order of the document; nothing here sorts them by FrameIndex.
            for (const XMLElement* frame = timeline->FirstChildElement("Frame"); frame; frame = frame->NextSiblingElement("Frame")) {
                frames.push_back(BuildFrame(fbb, property, frame));
            }
            // The frames are complete by now, so their offsets can go into a vector, and the
            // timeline table comes last.
            const auto propertyText = fbb.CreateString(property);
            const auto frameList = fbb.CreateVector(frames);
            timelines.push_back(CreateSceneTimeline(fbb, propertyText, ConverterInt(timeline, "ActionTag", 0), frameList));
        }
    }
    const auto timelineList = fbb.CreateVector(timelines);
    return CreateSceneAction(fbb, duration, speed, timelineList);
}

} // namespace

SceneXmlConverter* SceneXmlConverter::getInstance() {
    // The first call also runs the constructor, and with it the registration of the readers that
    // buildNodeTree looks up by name.
    static SceneXmlConverter* const instance = new SceneXmlConverter();
    return instance;
}

SceneXmlConverter::SceneXmlConverter() {
    // The base readers register when the loader is made, the widget readers here; a name already
    // registered keeps its first entry.
    palo2d::CSLoader::getInstance();
    registerSceneReaders();
}

uint32_t SceneXmlConverter::buildNodeTree(const XMLElement* element, const kelvstl::string& classType) {
    // Zero is the null offset. It comes back when no conversion has set a buffer or when there is
    // no element.
    if (!builder || !element) return 0;
    flatbuffers::FlatBufferBuilder& fbb = *builder;
    // Cuts the class name at the suffix: "ButtonObjectData" becomes "Button". A name without the
    // suffix is kept whole.
    const size_t cut = classType.find("ObjectData");
    const kelvstl::string className(classType.c_str(), cut == kelvstl::string::npos ? classType.size() : cut);
    // Two separate facts: whether a reader was found, and what offset it gave. A reader that
    // answers 0 still gets a wrapper, only without data; without a reader there is no wrapper at
    // all.
    uint32_t options = 0;
    bool hasOptions = false;
    // Project nodes go straight to their reader, without a lookup in the factory.
    if (className == "ProjectNode") {
        options = ProjectNodeReader::getInstance()->buildOptionsFromXml(element, &fbb);
        hasOptions = true;
    } else {
        // Audio entries are read by the audio component's reader; a class without a reader is
        // written without options.
        const kelvstl::string readerName = className == "SimpleAudio"
                                               ? kelvstl::string("ComAudioReader")
                                               : palo2d::CSLoader::getInstance()->getGuiClassName(className) + "Reader";
        // The cast gives null both when the factory has no object for the name and when the object
        // is not a node reader. Either way the node is written without options and its children
        // are still converted.
        auto* reader = dynamic_cast<NodeReaderProtocol*>(palo2d::ObjectFactory::getInstance()->createObject(readerName));
        if (reader) {
            options = reader->buildOptionsFromXml(element, &fbb);
            hasOptions = true;
        }
    }
    std::vector<flatbuffers::Offset<SceneNodeTree>> children;
    // Only the first Children element is read. The recursion finishes each child before this
    // node's own table is started, and the vector keeps the order of the document.
    if (const XMLElement* list = element->FirstChildElement("Children")) {
        for (const XMLElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // A child without a ctype is treated as a plain node.
            const char* childType = FirstAttributeNamed(child, "ctype");
            children.push_back(buildNodeTree(child, childType ? childType : "NodeObjectData"));
        }
    }
    const auto classText = fbb.CreateString(className.c_str(), className.size());
    const auto childList = fbb.CreateVector(children);
    // Stays a null offset when no reader was found, and the node table then has no options field.
    flatbuffers::Offset<SceneOptionsWrapper> wrapped;
    if (hasOptions) {
        SceneOptionsWrapperBuilder wrapper(fbb);
        if (options) wrapper.add_data(flatbuffers::Offset<OptionsData>(options));
        wrapped = wrapper.Finish();
    }
    const char* customName = FirstAttributeNamed(element, "CustomClassName");
    // Written for every node, as an empty text when the attribute is missing.
    const auto custom = fbb.CreateString(customName ? customName : "");
    return CreateSceneNodeTree(fbb, classText, childList, wrapped, custom).o;
}

bool SceneXmlConverter::convertDocument(const std::string& document, std::string* bytes, std::string* error) {
    tinyxml2::XMLDocument xml;
    // On failure bytes is left untouched and error says why; on success error is left untouched.
    if (xml.Parse(document.c_str(), document.size()) != tinyxml2::XML_SUCCESS) {
        *error = std::string("the document does not parse: ") + xml.ErrorStr();
        return false;
    }
    const XMLElement* scene = xml.FirstChildElement("Scene");
    const XMLElement* rootNode = scene ? scene->FirstChildElement("ObjectData") : nullptr;
    if (!rootNode) {
        *error = "the document has no Scene element with an ObjectData root node";
        return false;
    }
    flatbuffers::FlatBufferBuilder fbb;
    // The current builder and sheet list are remembered so that both can be put back once this
    // conversion is done with them.
    flatbuffers::FlatBufferBuilder* const outerBuilder = builder;
    kelvstl::vector<kelvstl::string>* const outerSheets = converterSheetList();
    const char* rootType = FirstAttributeNamed(rootNode, "ctype");
    const kelvstl::string rootClassType = rootType ? rootType : "NodeObjectData";

    // The sheets go into the buffer before the tree, and the nodes' frame references name theirs
    // only as the tree is written: a first writing, into a buffer of its own, collects them.
    textures.clear();
    {
        // This buffer is thrown away at the end of the block. The tree is written into it only
        // because the readers add their sheets to textures while they run.
        flatbuffers::FlatBufferBuilder collecting;
        builder = &collecting;
        setConverterSheetList(&textures);
        buildNodeTree(rootNode, rootClassType);
        // Put back before the second writing; otherwise that pass would add the same sheets to
        // textures again.
        setConverterSheetList(outerSheets);
    }
    // The listed sheets first, then those the nodes' frame references name.
    std::vector<flatbuffers::Offset<flatbuffers::String>> sheets;
    // The listed sheets are copied as they stand. Nothing here compares them with the collected
    // ones, so a sheet found in both places appears twice.
    if (const XMLElement* list = scene->FirstChildElement("Textures")) {
        for (const XMLElement* sheet = list->FirstChildElement("Sheet"); sheet; sheet = sheet->NextSiblingElement("Sheet")) {
            sheets.push_back(fbb.CreateString(ConverterText(sheet, "Path")));
        }
    }
    for (const kelvstl::string& sheet : textures) sheets.push_back(fbb.CreateString(sheet.c_str(), sheet.size()));
    const auto textureList = fbb.CreateVector(sheets);
    // Has to be set before the second writing: until here builder still points at the collecting
    // buffer, which ended with its block. The offsets put into the root below must also all belong
    // to fbb.
    builder = &fbb;
    const flatbuffers::Offset<SceneNodeTree> tree(buildNodeTree(rootNode, rootClassType));
    // fbb is local, so the member must not keep pointing at it after the return.
    builder = outerBuilder;
    // A scene without an Animation element passes null, which BuildAction turns into an empty
    // action.
    const auto action = BuildAction(fbb, scene->FirstChildElement("Animation"));
    std::vector<flatbuffers::Offset<AnimationInfoTable>> ranges;
    if (const XMLElement* list = scene->FirstChildElement("AnimationList")) {
        for (const XMLElement* info = list->FirstChildElement("AnimationInfo"); info; info = info->NextSiblingElement("AnimationInfo")) {
            const auto name = fbb.CreateString(ConverterText(info, "Name"));
            // The name is finished before the table that refers to it. Missing indices read as 0.
            ranges.push_back(CreateAnimationInfoTable(fbb, name, ConverterInt(info, "StartIndex", 0), ConverterInt(info, "EndIndex", 0)));
        }
    }
    const auto rangeList = fbb.CreateVector(ranges);
    const auto version = fbb.CreateString("1");
    // Finish closes the buffer and must come before its pointer and size are read. The plain 0 is
    // a null offset, which leaves that field out of the root.
    fbb.Finish(CreateSceneFileRoot(fbb, version, textureList, 0, tree, action, rangeList));
    // Copies by explicit size, because the data contains zero bytes and the buffer goes away with
    // fbb at the return.
    bytes->assign(reinterpret_cast<const char*>(fbb.GetBufferPointer()), fbb.GetSize());
    return true;
}

} // namespace palostudio

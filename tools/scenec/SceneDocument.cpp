#include "SceneDocument.h"

#include "palo/loader/CSLoader.h"
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/ProjectNodeReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/loader/SceneFile_generated.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace SceneTool {

namespace {

using namespace palostudio::scenefile;
using tinyxml2::XMLElement;

const char* Text(const XMLElement* element, const char* name, const char* fallback = "") {
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}
int Int(const XMLElement* element, const char* name, int fallback) {
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : fallback;
}
float Float(const XMLElement* element, const char* name, float fallback) {
    const char* value = element->Attribute(name);
    return value ? static_cast<float>(std::atof(value)) : fallback;
}
bool Bool(const XMLElement* element, const char* name, bool fallback) {
    const char* value = element->Attribute(name);
    return value ? std::strcmp(value, "True") == 0 : fallback;
}
uint8_t Byte(const XMLElement* element, const char* name, int fallback) {
    const int value = Int(element, name, fallback);
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The node tree, until the design-XML converter writes it: the class comes from the element's
// ctype, the options from that class's reader, the children from its "Children" element.
flatbuffers::Offset<SceneNodeTree> BuildNodeTree(flatbuffers::FlatBufferBuilder& fbb, const XMLElement* element,
                                                 const std::string& classType) {
    const size_t cut = classType.find("ObjectData");
    const std::string className = cut == std::string::npos ? classType : classType.substr(0, cut);
    uint32_t options = 0;
    if (className == "ProjectNode") {
        options = palostudio::ProjectNodeReader::getInstance()->buildOptionsFromXml(element, &fbb);
    } else {
        const kelvstl::string readerName = palo2d::CSLoader::getInstance()->getGuiClassName(className.c_str()) + "Reader";
        auto* reader = dynamic_cast<palostudio::NodeReaderProtocol*>(palo2d::ObjectFactory::getInstance()->createObject(readerName));
        if (reader) options = reader->buildOptionsFromXml(element, &fbb);
    }
    std::vector<flatbuffers::Offset<SceneNodeTree>> children;
    if (const XMLElement* list = element->FirstChildElement("Children")) {
        for (const XMLElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
            children.push_back(BuildNodeTree(fbb, child, Text(child, "ctype", "NodeObjectData")));
        }
    }
    const auto classText = fbb.CreateString(className);
    const auto childList = fbb.CreateVector(children);
    SceneOptionsWrapperBuilder wrapper(fbb);
    if (options) wrapper.add_data(flatbuffers::Offset<OptionsData>(options));
    const auto wrapped = wrapper.Finish();
    const auto custom = fbb.CreateString(Text(element, "CustomClassName"));
    return CreateSceneNodeTree(fbb, classText, childList, wrapped, custom);
}

flatbuffers::Offset<EasingDataTable> BuildEasing(flatbuffers::FlatBufferBuilder& fbb, const XMLElement* frame) {
    if (!frame->Attribute("EasingType")) return 0;
    std::vector<FlatVec2> points;
    for (const XMLElement* point = frame->FirstChildElement("EasingPoint"); point; point = point->NextSiblingElement("EasingPoint")) {
        points.emplace_back(Float(point, "X", 0), Float(point, "Y", 0));
    }
    const auto pointList = points.empty() ? flatbuffers::Offset<flatbuffers::Vector<const FlatVec2*>>() : fbb.CreateVectorOfStructs(points);
    return CreateEasingDataTable(fbb, Int(frame, "EasingType", -1), pointList);
}

// One key frame of a timeline, in the sub-table that the timeline's property reads.
flatbuffers::Offset<SceneFrame> BuildFrame(flatbuffers::FlatBufferBuilder& fbb, const std::string& property,
                                           const XMLElement* frame) {
    const int index = Int(frame, "FrameIndex", 0);
    const bool tween = Bool(frame, "Tween", true);
    const auto easing = BuildEasing(fbb, frame);
    if (property == "Position") {
        const FlatVec2 position(Float(frame, "X", 0), Float(frame, "Y", 0));
        const auto table = CreatePointFrameTable(fbb, index, tween, &position, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_pointFrame(table);
        return builder.Finish();
    }
    if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        const FlatVec2 scale(Float(frame, "X", 0), Float(frame, "Y", 0));
        const auto table = CreateScaleFrameTable(fbb, index, tween, &scale, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_scaleFrame(table);
        return builder.Finish();
    }
    if (property == "CColor") {
        const FlatColor color(Byte(frame, "A", 255), Byte(frame, "R", 255), Byte(frame, "G", 255), Byte(frame, "B", 255));
        const auto table = CreateColorFrameTable(fbb, index, tween, &color, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_colorFrame(table);
        return builder.Finish();
    }
    if (property == "FileData") {
        const auto path = fbb.CreateString(Text(frame, "Path"));
        const auto plist = fbb.CreateString(Text(frame, "Plist"));
        const auto resource = CreateResourceDataTable(fbb, path, plist, Int(frame, "Type", 0));
        const auto table = CreateTextureFrameTable(fbb, index, tween, resource, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_textureFrame(table);
        return builder.Finish();
    }
    if (property == "FrameEvent") {
        const auto value = fbb.CreateString(Text(frame, "Value"));
        const auto table = CreateEventFrameTable(fbb, index, tween, value, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_eventFrame(table);
        return builder.Finish();
    }
    if (property == "Alpha" || property == "ZOrder") {
        const auto table = CreateIntFrameTable(fbb, index, tween, Int(frame, "Value", 0), easing);
        SceneFrameBuilder builder(fbb);
        builder.add_intFrame(table);
        return builder.Finish();
    }
    if (property == "VisibleForFrame") {
        const auto table = CreateBoolFrameTable(fbb, index, tween, Bool(frame, "Value", true), easing);
        SceneFrameBuilder builder(fbb);
        builder.add_boolFrame(table);
        return builder.Finish();
    }
    if (property == "ActionValue") {
        const auto name = fbb.CreateString(Text(frame, "CurrentAnimationName"));
        const auto table = CreateInnerActionFrameTable(fbb, index, tween, Int(frame, "InnerActionType", 0), name,
                                                       Int(frame, "SingleFrameIndex", 0), easing);
        SceneFrameBuilder builder(fbb);
        builder.add_innerActionFrame(table);
        return builder.Finish();
    }
    if (property == "BlendFunc") {
        const FlatBlendFunc blend(Int(frame, "Src", 1), Int(frame, "Dst", 771));
        const auto table = CreateBlendFrameTable(fbb, index, tween, &blend, easing);
        SceneFrameBuilder builder(fbb);
        builder.add_blendFrame(table);
        return builder.Finish();
    }
    SceneFrameBuilder builder(fbb);
    return builder.Finish();
}

flatbuffers::Offset<SceneAction> BuildAction(flatbuffers::FlatBufferBuilder& fbb, const XMLElement* animation) {
    std::vector<flatbuffers::Offset<SceneTimeline>> timelines;
    int duration = 0;
    float speed = 1.0f;
    if (animation) {
        duration = Int(animation, "Duration", 0);
        speed = Float(animation, "Speed", 1.0f);
        for (const XMLElement* timeline = animation->FirstChildElement("Timeline"); timeline;
             timeline = timeline->NextSiblingElement("Timeline")) {
            const std::string property = Text(timeline, "Property");
            std::vector<flatbuffers::Offset<SceneFrame>> frames;
            for (const XMLElement* frame = timeline->FirstChildElement("Frame"); frame; frame = frame->NextSiblingElement("Frame")) {
                frames.push_back(BuildFrame(fbb, property, frame));
            }
            const auto propertyText = fbb.CreateString(property);
            const auto frameList = fbb.CreateVector(frames);
            timelines.push_back(CreateSceneTimeline(fbb, propertyText, Int(timeline, "ActionTag", 0), frameList));
        }
    }
    const auto timelineList = fbb.CreateVector(timelines);
    return CreateSceneAction(fbb, duration, speed, timelineList);
}

} // namespace

bool ConvertSceneDocument(const std::string& document, std::string* bytes, std::string* error) {
    tinyxml2::XMLDocument xml;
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
    // The base readers register with the object factory when the loader is made, the widget
    // readers at this call.
    palo2d::CSLoader::getInstance();
    palostudio::registerSceneReaders();
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<flatbuffers::String>> sheets;
    if (const XMLElement* textures = scene->FirstChildElement("Textures")) {
        for (const XMLElement* sheet = textures->FirstChildElement("Sheet"); sheet; sheet = sheet->NextSiblingElement("Sheet")) {
            sheets.push_back(fbb.CreateString(Text(sheet, "Path")));
        }
    }
    // The sprite sheets that the nodes' image references name are loaded with the listed ones. They
    // are known once the tree is written, and the list goes into the buffer before the tree, so a
    // first writing of the tree collects them.
    kelvstl::vector<kelvstl::string> referenced;
    {
        flatbuffers::FlatBufferBuilder collecting;
        palostudio::setConverterSheetList(&referenced);
        BuildNodeTree(collecting, rootNode, Text(rootNode, "ctype", "NodeObjectData"));
        palostudio::setConverterSheetList(nullptr);
    }
    for (const kelvstl::string& sheet : referenced) sheets.push_back(fbb.CreateString(sheet.c_str(), sheet.size()));
    const auto textureList = fbb.CreateVector(sheets);
    const auto tree = BuildNodeTree(fbb, rootNode, Text(rootNode, "ctype", "NodeObjectData"));
    const auto action = BuildAction(fbb, scene->FirstChildElement("Animation"));
    std::vector<flatbuffers::Offset<AnimationInfoTable>> ranges;
    if (const XMLElement* list = scene->FirstChildElement("AnimationList")) {
        for (const XMLElement* info = list->FirstChildElement("AnimationInfo"); info; info = info->NextSiblingElement("AnimationInfo")) {
            const auto name = fbb.CreateString(Text(info, "Name"));
            ranges.push_back(CreateAnimationInfoTable(fbb, name, Int(info, "StartIndex", 0), Int(info, "EndIndex", 0)));
        }
    }
    const auto rangeList = fbb.CreateVector(ranges);
    const auto version = fbb.CreateString("1");
    fbb.Finish(CreateSceneFileRoot(fbb, version, textureList, 0, tree, action, rangeList));
    bytes->assign(reinterpret_cast<const char*>(fbb.GetBufferPointer()), fbb.GetSize());
    return true;
}

} // namespace SceneTool

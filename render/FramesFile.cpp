/*
 * Reads atlas frame tables from XML. The root "Frames" element gives default logical frame sizes
 * and the atlas size, and each "frame" child becomes a FrameRecord keyed by its path without
 * extension, or else by a number. A bad frame is logged and skipped, while a bad root size is only
 * logged: the sizes after it are not read and keep 0. Names compare ignoring letter case, so two
 * frames differing only in case share one entry and the later one wins.
 */
#include "render/FramesFile.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "render/XmlNodes.h"
#include "log/HtmlLog.h"

#include <limits>
#include <memory>
#include <strings.h>

bool FrameNameLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::optional<int32_t> ParseFrameNumber(std::string_view text)
{
    // A lone "-" leaves empty text and gives nothing; "-0…" gives 0.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '0')
        return 0;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The check runs after each digit in 64 bits, so the value never overflows. "-2147483648"
        // is refused too, since its magnitude exceeds the positive limit.
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

namespace {

// Reads one number attribute into value; false for a present attribute that is not a number.
bool ReadFrameNumber(const Xml::Node* element, const char* name, int32_t& value)
{
    const char* text = Xml::Attribute(element, name);
    // An absent attribute is not an error and leaves value unchanged, which is how defaults
    // survive.
    if (!text)
        return true;
    std::optional<int32_t> number = ParseFrameNumber(text);
    if (number)
        value = *number;
    return number.has_value();
}

bool ReadFrame(const Xml::Node* element, int32_t defaultWidth, int32_t defaultHeight, FrameRecord& frame,
               std::string& problem)
{
    static constexpr const char* kRequired[] = {"x", "y", "width", "height", "innerX", "innerY"};
    int32_t* const fields[] = {&frame.x, &frame.y, &frame.width, &frame.height, &frame.innerX, &frame.innerY};
    for (size_t i = 0; i < std::size(kRequired); ++i) {
        // Presence is tested first because ReadFrameNumber accepts absence, and these six must be
        // given.
        if (!Xml::Attribute(element, kRequired[i]) || !ReadFrameNumber(element, kRequired[i], *fields[i])) {
            problem = std::string("attribute \"") + kRequired[i] + "\" missing or not a number";
            return false;
        }
    }
    // The root's defaults are stored before reading, so an absent frameWidth or frameHeight keeps
    // them.
    frame.frameWidth = defaultWidth;
    frame.frameHeight = defaultHeight;
    if (!ReadFrameNumber(element, "frameWidth", frame.frameWidth) ||
        !ReadFrameNumber(element, "frameHeight", frame.frameHeight)) {
        problem = "frame size is not a number";
        return false;
    }
    return true;
}

} // namespace

FramesFile ParseFramesFile(char* text, const std::string& fileName)
{
    FramesFile result;
    Xml::Document document;
    std::string error;
    if (!Xml::Parse(document, text, error)) {
        g_Log.WriteError("Frames file load error", fileName + ": " + error);
        return result;
    }
    const Xml::Node* root = document.first_node();
    if (!root || !Xml::IsNamed(root, "Frames")) {
        g_Log.WriteError("Frames file load error", fileName + ": no \"Frames\" element");
        return result;
    }
    // Zero defaults make a frame with no size anywhere reach the no-logical-size error.
    int32_t defaultWidth = 0, defaultHeight = 0;
    if (!ReadFrameNumber(root, "frameWidth", defaultWidth) || !ReadFrameNumber(root, "frameHeight", defaultHeight) ||
        !ReadFrameNumber(root, "atlasWidth", result.atlasWidth) ||
        !ReadFrameNumber(root, "atlasHeight", result.atlasHeight))
        g_Log.WriteError("Frames file load error", fileName + ": a size of \"Frames\" is not a number");

    int index = 0;
    for (const Xml::Node* element = root->first_node("frame"); element; element = element->next_sibling("frame")) {
        ++index;
        FrameRecord frame;
        std::string problem;
        if (!ReadFrame(element, defaultWidth, defaultHeight, frame, problem)) {
            g_Log.WriteError("Frames file load error",
                             fileName + ": frame " + std::to_string(index) + " skipped, " + problem);
            continue;
        }
        // Such a frame is still stored, only logged.
        if (frame.frameWidth <= 0 || frame.frameHeight <= 0)
            g_Log.WriteError("Frames file load error",
                             fileName + ": frame " + std::to_string(index) + " has no logical size and draws nothing");
        // Unnamed frames are numbered by the count of frames already stored.
        const char* path = Xml::Attribute(element, "path");
        // Example: after two stored frames an unnamed one gets "2". Skipped frames do not count
        // here, unlike in index.
        const std::string name = path ? RemoveExtension(path) : std::to_string(result.frames.size());
        if (!name.empty())
            result.frames[name] = frame;
    }
    return result;
}

FramesFile LoadFramesFile(const std::string& path)
{
    // The buffer is parsed in place and freed on return, so the table holds only copied numbers
    // and names.
    std::unique_ptr<char[]> text = ReadWholeFile(path, nullptr, 1);
    if (!text) {
        g_Log.WriteError("Frames file load error", path + " not found");
        return {};
    }
    return ParseFramesFile(text.get(), path);
}

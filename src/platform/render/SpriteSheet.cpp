/*
 * Cuts a picture into a grid of sprites as its JSON describes, and finds a frame by number or
 * name. Cutting starts from one whole-picture frame, checks the fields, and replaces that frame
 * once they have all passed. A failed check throws a local error that is caught in the same
 * method, so the caller gets false and a message. The sheet's texture goes into each sprite as it
 * is cut, so it must be set beforehand.
 */
#include "platform/render/SpriteSheet.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/JsonParse.h"

namespace platform {

namespace {

constexpr float kDefaultPixelsPerUnit = 100;

// Holds the reason without the file name, which the catch in Cut puts in front.
struct SheetError {
    std::string text;
};

// A missing key returns the fallback unchecked, so a computed fallback needs its own check at the
// caller. Values are compared as long long before narrowing, and the cap of 1 << 20 keeps the sums
// of margins and frame sizes within int.
int ReadInt(const nlohmann::json& doc, const char* key, int fallback, int minimum) {
    if (!doc.contains(key)) return fallback;
    const auto& v = doc[key];
    if (!v.is_number_integer() || v.get<long long>() < minimum || v.get<long long>() > 1 << 20)
        throw SheetError{std::string("\"") + key +
                         "\" must be a whole number >= " + std::to_string(minimum)};
    return v.get<int>();
}

}  // namespace

const Sprite* SpriteSheet::Frame(std::string_view indexOrName) const {
    if (frames.empty()) return nullptr;
    if (indexOrName.empty()) return &frames[0];
    int index = -1;
    auto [end, ec] =
        std::from_chars(indexOrName.data(), indexOrName.data() + indexOrName.size(), index);
    // The whole text must parse to count as an index: "3" is frame 3, while "3a" stops at the
    // letter and is looked up as a name. An index outside the sheet gives null without trying the
    // names.
    if (ec == std::errc() && end == indexOrName.data() + indexOrName.size())
        return index >= 0 && index < static_cast<int>(frames.size()) ? &frames[index] : nullptr;
    for (size_t i = 0; i < frameNames.size() && i < frames.size(); ++i)
        if (frameNames[i] == indexOrName) return &frames[i];
    return nullptr;
}

void SpriteSheet::CutWhole(int imageWidth, int imageHeight, SpriteSheet& sheet) {
    sheet.imageWidth = imageWidth;
    sheet.imageHeight = imageHeight;
    sheet.frameNames.clear();
    sheet.frames.assign(
        1,
        Sprite{sheet.texture, 0, 0, imageWidth, imageHeight, {0.5f, 0.5f}, kDefaultPixelsPerUnit});
}

bool SpriteSheet::Cut(std::string_view jsonText, const std::string& fileForErrors, int imageWidth,
                      int imageHeight, SpriteSheet& sheet, std::string& error) {
    // Done before parsing, so that the early return on bad JSON also leaves a usable sheet.
    CutWhole(imageWidth, imageHeight, sheet);
    nlohmann::json doc;
    error = ParseJson(jsonText, fileForErrors, doc);
    if (!error.empty()) return false;
    try {
        if (!doc.is_object()) throw SheetError{"the top level must be an object"};
        float pixelsPerUnit = kDefaultPixelsPerUnit;
        if (doc.contains("pixelsPerUnit")) {
            const auto& v = doc["pixelsPerUnit"];
            // From a thousandth: a smaller value makes sprites larger than a float can hold.
            if (!v.is_number() || !(v.get<double>() >= 1e-3 && v.get<double>() <= 1e6))
                throw SheetError{"\"pixelsPerUnit\" must be a number from 0.001 to 1000000"};
            pixelsPerUnit = v.get<float>();
        }
        Vec2 pivot{0.5f, 0.5f};
        if (doc.contains("pivot")) {
            const auto& v = doc["pivot"];
            // A pivot may lie outside the frame, up to 1000 frame sizes away on either axis.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
                !(std::fabs(v[0].get<double>()) <= 1e3 && std::fabs(v[1].get<double>()) <= 1e3))
                throw SheetError{"\"pivot\" must be [x, y], fractions of a frame"};
            pivot = {v[0].get<float>(), v[1].get<float>()};
        }
        int margin = ReadInt(doc, "margin", 0, 0);
        int spacing = ReadInt(doc, "spacing", 0, 0);
        int frameWidth = ReadInt(doc, "frameWidth", imageWidth - 2 * margin, 1);
        int frameHeight = ReadInt(doc, "frameHeight", imageHeight - 2 * margin, 1);
        // The default size can be below 1: a margin of 40 on a picture 64 wide gives -16. Passing
        // this check also means at least one column and one row, so the division by columns
        // further down cannot be by zero.
        if (frameWidth < 1 || frameHeight < 1 || frameWidth + 2 * margin > imageWidth ||
            frameHeight + 2 * margin > imageHeight)
            throw SheetError{"a " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
                             " frame does not fit the " + std::to_string(imageWidth) + "x" +
                             std::to_string(imageHeight) + " picture"};
        // The last cell has no gap after it, so one spacing is added to the width first. A picture
        // 66 wide with frames of 32 and spacing 2 gives 68 / 34 = 2 columns; without the addition
        // it would give 1.
        int columns = (imageWidth - 2 * margin + spacing) / (frameWidth + spacing);
        int rows = (imageHeight - 2 * margin + spacing) / (frameHeight + spacing);
        int cells = columns * rows;
        int frameCount = ReadInt(doc, "frameCount", cells, 1);
        // The limit is on frames used, not on cells: a grid of 5000 cells passes when frameCount
        // is 4096 or less.
        if (frameCount > kMaxFrames)
            throw SheetError{std::to_string(frameCount) + " frames, more than the " +
                             std::to_string(kMaxFrames) + " a sheet may have"};
        if (frameCount > cells)
            throw SheetError{"\"frameCount\" is " + std::to_string(frameCount) +
                             " but the grid has " + std::to_string(cells) + " cells"};
        std::vector<std::string> names;
        if (doc.contains("frames")) {
            const auto& v = doc["frames"];
            if (!v.is_array()) throw SheetError{"\"frames\" must be an array of names"};
            if (static_cast<int>(v.size()) > frameCount)
                throw SheetError{"\"frames\" names " + std::to_string(v.size()) +
                                 " frames but the sheet has " + std::to_string(frameCount)};
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string() || v[i].get<std::string>().empty())
                    throw SheetError{"\"frames\"[" + std::to_string(i) +
                                     "] must be a non-empty name"};
                std::string name = v[i].get<std::string>();
                int ignored = 0;
                // Frame tries a number before the names, so a frame named "12" could never be
                // found by name; "run1" is fine.
                auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), ignored);
                if (ec == std::errc() && end == name.data() + name.size())
                    throw SheetError{"\"frames\"[" + std::to_string(i) +
                                     "] is a number, which reads as an index"};
                for (const auto& earlier : names)
                    if (earlier == name)
                        throw SheetError{"\"frames\" names \"" + name + "\" twice"};
                names.push_back(std::move(name));
            }
        }
        sheet.frames.clear();
        for (int i = 0; i < frameCount; ++i) {
            // With 4 columns, frame 6 is column 2 of row 1; for frames of 32, margin 1 and spacing
            // 2 its corner is at x = 1 + 2 * 34 = 69, y = 1 + 34 = 35.
            int column = i % columns, row = i / columns;
            sheet.frames.push_back(Sprite{sheet.texture, margin + column * (frameWidth + spacing),
                                          margin + row * (frameHeight + spacing), frameWidth,
                                          frameHeight, pivot, pixelsPerUnit});
        }
        sheet.frameNames = std::move(names);
        return true;
    } catch (const SheetError& e) {
        CutWhole(imageWidth, imageHeight, sheet);
        error = fileForErrors + ": " + e.text;
        return false;
    } catch (const nlohmann::json::exception& e) {
        CutWhole(imageWidth, imageHeight, sheet);
        error = fileForErrors + ": " + e.what();
        return false;
    }
}

}  // namespace platform

/*
 * Stands in for a real print device: it draws nothing, but records the document's Begin, End and
 * Abort events in order and keeps each drawn text, bitmap or bar symbol as an Item with its
 * position and size. Widths come from a fixed per-character rule, so tests can predict them.
 * Texts() and Symbols() are filtered copies of that list.
 */
#include "RecordingPage.h"

#include "Text.h"
#include "UserError.h"

#include <cstdlib>

namespace vell3 {

RecordingPage::RecordingPage(int dpiX, int dpiY, int offsetX, int offsetY)
    : dpiX_(dpiX), dpiY_(dpiY), offsetX_(offsetX), offsetY_(offsetY) {}

void RecordingPage::BeginDocument() {
    // A message set through FailBegin makes the start throw, and no Begin event is recorded.
    if (!failBegin_.empty()) {
        throw UserError(failBegin_);
    }
    events_.push_back(Event::Begin);
}

void RecordingPage::EndDocument() {
    events_.push_back(Event::End);
}

void RecordingPage::AbortDocument() noexcept {
    // Recorded even when no Begin came before it, so tests see every abort the drawing code asks
    // for.
    events_.push_back(Event::Abort);
}

int RecordingPage::CharacterWidth(const PrintFont& font) {
    // Three fifths of the height, rounded to the nearest unit: a height of -11 gives (33 + 2) / 5
    // = 7, and -50 gives 30.
    return (std::abs(font.height) * 3 + 2) / 5;
}

int RecordingPage::TextWidth(std::string_view text) {
    // Counts code points, not bytes: "héllo" is 5 characters, so at height -50 it is 5 x 30 = 150
    // units wide.
    return static_cast<int>(Utf8ToU32(text).size()) * CharacterWidth(font_);
}

RecordingPage::Item& RecordingPage::Place(ItemKind kind, int x, int y, int width, int height) {
    // The returned reference points into items_ and holds only until the next item is added, so
    // each caller fills it in at once.
    Item& item = items_.emplace_back();
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    return item;
}

void RecordingPage::DrawText(int x, int y, std::string_view text) {
    // A text item records its computed width but height 0.
    Item& item = Place(ItemKind::Text, x, y, TextWidth(text), 0);
    item.text = std::string(text);
    item.font = font_;
}

void RecordingPage::DrawBitmap(int x, int y, int width, int height, const MonoBitmap& bitmap) {
    Place(ItemKind::Bitmap, x, y, width, height).bitmap = bitmap;
}

void RecordingPage::DrawBars(int x, int y, int width, int height, const BarSymbol& symbol) {
    Place(ItemKind::Bars, x, y, width, height).bars = symbol;
}

// Returns copies, so later drawing does not change a list already taken.
std::vector<RecordingPage::Item> RecordingPage::Texts() const {
    std::vector<Item> result;
    for (const Item& item : items_) {
        if (item.kind == ItemKind::Text) {
            result.push_back(item);
        }
    }
    return result;
}

std::vector<RecordingPage::Item> RecordingPage::Symbols() const {
    std::vector<Item> result;
    for (const Item& item : items_) {
        if (item.kind == ItemKind::Bitmap || item.kind == ItemKind::Bars) {
            result.push_back(item);
        }
    }
    return result;
}

} // namespace vell3

/*
 * Calls before_change ahead of each buffer change, so a hook that throws leaves the text, colours
 * and cursor as they were, and bounds speaker requests before a front end gets them.
 */
#include "platform/platform.h"

#include <algorithm>

namespace crendox {

void Screen::move_cursor(int column1, int row1) {
    before_change();
    buffer_.move_cursor(column1, row1);
}

void Screen::write(std::uint8_t glyph) {
    before_change();
    buffer_.write(glyph);
}

void Screen::write(std::string_view text) {
    before_change();
    buffer_.write(text);
}

void Screen::line_break() {
    before_change();
    buffer_.line_break();
}

void Screen::clear() {
    before_change();
    buffer_.clear();
}

void Screen::set_ink(int ink) {
    before_change();
    buffer_.set_ink(ink);
}

void Screen::set_paper(int paper) {
    before_change();
    buffer_.set_paper(paper);
}

void Speaker::start(int hz) {
    if (hz < kLowestAudibleHz) {
        return;
    }
    // A request for 70000 Hz sounds at 65535.
    sound(std::min(hz, kHighestHz));
}

void Speaker::stop() { silence(); }

}  // namespace crendox

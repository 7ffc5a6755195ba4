/*
 * Checks authored texts against a fixed set of letters and signs as they are read from an asset.
 * InterfaceText and InterfaceTexts pass what they read to Check, which reports the first character
 * outside the set. Acceptance and InterfaceAlphabet share the same two tables, so a sign added
 * there is also asked of the fonts.
 */
#include "game/ui/InterfaceText.h"

#include <cstdio>

#include "engine/assets/AssetReader.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

constexpr std::u32string_view kUkrainianLetters =
    U"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя";
// Apostrophes (typed and typographic), dashes, guillemets and the signs the menus show (stars, arrows).
constexpr std::u32string_view kSigns = U"0123456789.,:;!?-–—()«»\"'’ʼ%/+×★☆…№°→←";

std::string Describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string out = code;
    // Only printable ASCII is also shown as itself: Latin Q gives U+0051 'Q'. A wider character
    // would not survive the cast to char, so it gives its code alone.
    if (c >= 0x20 && c < 0x7F) out += std::string(" '") + static_cast<char>(c) + "'";
    return out;
}

void Check(const engine::AssetReader& r, std::string_view key, const std::string& text) {
    if (const char32_t c = FirstOutsideInterfaceAlphabet(text))
        r.Fail(key, "the text " + engine::AssetReader::Quoted(text) + " holds " + Describe(c) +
                        ", outside the interface's Ukrainian alphabet");
}

}  // namespace

bool InInterfaceAlphabet(char32_t c) {
    // White space is accepted here and kept out of the tables, so InterfaceAlphabet leaves it out;
    // a tab is refused.
    if (c == U' ' || c == U'\n' || c == 0x00A0) return true;
    return kUkrainianLetters.find(c) != std::u32string_view::npos ||
           kSigns.find(c) != std::u32string_view::npos;
}

char32_t FirstOutsideInterfaceAlphabet(const std::string& utf8) {
    for (const engine::RichTextCharacter& ch : engine::Text::SplitRichText(utf8))
        if (!InInterfaceAlphabet(ch.c)) return ch.c;
    return 0;
}

std::u32string InterfaceAlphabet() { return std::u32string(kUkrainianLetters) + std::u32string(kSigns); }

std::string InterfaceText(const engine::AssetReader& r, std::string_view key, std::string defaultValue) {
    if (!r.Has(key)) return defaultValue;  // the code's own default is not authored content
    std::string text = r.String(key);
    Check(r, key, text);
    return text;
}

std::vector<std::string> InterfaceTexts(const engine::AssetReader& r, std::string_view key) {
    std::vector<std::string> texts = r.StringArray(key);
    for (const std::string& text : texts) Check(r, key, text);
    return texts;
}

}  // namespace game

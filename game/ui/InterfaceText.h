#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetReader;
}

// The interface speaks Ukrainian: a text the content authors write for the player (a name, a description,
// a hint) is made of the interface's alphabet, which the interface's fonts draw whole.
namespace game {

// The characters an authored text may hold besides tags: the Ukrainian letters, digits, white space and the
// punctuation and signs the interface writes.
bool InInterfaceAlphabet(char32_t c);
// The first character of `utf8` (rich-text tags aside) outside the alphabet, or 0 when there is none.
char32_t FirstOutsideInterfaceAlphabet(const std::string& utf8);
// Every character of the alphabet but white space: what the fonts must draw.
std::u32string InterfaceAlphabet();

// A text field of a definition: a text outside the alphabet is an error naming the file, the key and the
// character. An absent key gives the default unchecked.
std::string InterfaceText(const engine::AssetReader& r, std::string_view key, std::string defaultValue = {});
std::vector<std::string> InterfaceTexts(const engine::AssetReader& r, std::string_view key);

}  // namespace game

// The input script given with --input-script: parsed, then run until it ends (bounded).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzzing::Scratch();
    auto script = engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!script) return 0;
    engine::Input::Reset();
    engine::Screen::SetSize(1280, 720);
    // Scripts may wait for frames far ahead; a few hundred frames reach every gesture's code.
    for (int frame = 0; frame < 300 && !script->Finished(); ++frame) {
        engine::Input::BeginFrame();
        script->Step(1.f / 60.f);
    }
    return 0;
}

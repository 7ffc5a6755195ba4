#pragma once
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace game {

// Builds a small arena for trying weapons and hit reactions: a player rig, a ring of test targets facing it
// and a ground plane.
class TestSceneSetup final : public engine::Component {
public:
    bool autoSetupOnStart = true;
    const engine::ObjectTemplate* playerTemplate = nullptr;
    engine::Vec3 playerPosition{0.f, 2.f, 0.f};
    const engine::ObjectTemplate* targetTemplate = nullptr;
    int targetCount = 5;
    float targetDistance = 20.f;
    float targetHeight = 1.f;
    bool createGround = true;
    engine::Vec3 groundSize{50.f, 1.f, 50.f};

    void SetupScene();
    // Removes every object with a TestTarget and the object named "Ground".
    void ClearScene();

    static constexpr const char* kGroundName = "Ground";
    // A live root object of a loaded scene with that name, or null.
    static engine::GameObject* FindRootObject(const std::string& name);

private:
    void Start() override;
    void CreatePlayer();
    void CreateTargets();
    void CreateGround();
};

}  // namespace game

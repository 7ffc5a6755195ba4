#pragma once
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/tutorial/TutorialStageList.h"

namespace game {

class TutorialCondition;

// Runs one scene's tutorial: the stage with the stored number, then the next, as long as the scene has it.
// Each completed stage stores the next number at once, so a game closed at any point resumes from the
// checkpoint of the stage it reached.
class UITutorialService final : public engine::Component {
public:
    std::shared_ptr<const TutorialStageList> stages;
    bool _useConvertedStage = false;

    UITutorialService();
    ~UITutorialService() override;

    int CurrentStageIndex() const { return _currentStageIndex; }
    // The stage being run is waiting on its completion condition (its main event is showing).
    bool WaitingForCompletion() const { return _waitingForCompletion; }
    const TutorialStageList::Stage* CurrentStage() const { return _stage; }
    void TryRunStage(int index);

    template <typename T>
    T* Find() const {
        return engine::FindFirst<T>();
    }
    template <typename T>
    std::vector<T*> FindAll() const {
        return engine::FindAll<T>();
    }

private:
    void Start() override;
    void OnDestroy() override;
    engine::Routine StageRoutine(const TutorialStageList::Stage& stage);
    engine::Routine WaitFor(TutorialCondition& condition, const char* what);
    void RunPhase(const TutorialStageList::Phase& phase);
    void PutTrackers();
    void CompleteStage();  // once per stage run: logs the step, stores the next number

    int _currentStageIndex = 0;
    const TutorialStageList::Stage* _stage = nullptr;
    bool _waitingForCompletion = false;
    bool _completedNow = false;
    engine::RoutineHandle _stageRoutine{};
    bool _routineRunning = false;
    // The running stage's pieces; kept until the next stage replaces them.
    std::unique_ptr<TutorialCondition> _show, _complete;
};

}  // namespace game

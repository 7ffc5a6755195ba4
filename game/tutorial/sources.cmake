set(_korvanth_sources TutorialConditions.cpp TutorialLevelManager.cpp TutorialStageList.cpp UIMessageService.cpp
    UIOverlayService.cpp UITutorialService.cpp)

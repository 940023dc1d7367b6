#pragma once
// A world with the persistent managers of the game frame, built in code, and its own data folder.
#include <memory>

#include "characters/chara_manager.h"
#include "base/main_system.h"
#include "base/player_data_manager.h"
#include "messages/game_message_manager.h"
#include "story/story_manager.h"
#include "platform/save/save_data.h"
#include "support/scoped_data_dir.h"

namespace testing_support {

// The managers as the manager scene holds them; `configure` runs on the run state before its
// creation check (and so before its Init) when given.
struct FrameManagers {
    C_PlayerDataManager* data = nullptr;
    C_CharaManager* charas = nullptr;
    C_GameMessageManager* feed = nullptr;
    C_StoryPartStoryManager* stories = nullptr;

    static FrameManagers Create(eng::World& world) {
        FrameManagers m;
        world.CreateGameObject("MainSystem")->AddComponent<TovrelEditer::C_MainSystemM>();
        m.stories = world.CreateGameObject("StoryManager")->AddComponent<C_StoryPartStoryManager>();
        m.feed = world.CreateGameObject("GameMessageManager")->AddComponent<C_GameMessageManager>();
        m.charas = world.CreateGameObject("CharaManager")->AddComponent<C_CharaManager>();
        m.data = world.CreateGameObject("PlayerDataManager")->AddComponent<C_PlayerDataManager>();
        return m;
    }
};

}  // namespace testing_support

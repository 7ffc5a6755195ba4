#include <gtest/gtest.h>
#include <cctype>

#include <cstdlib>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SaveFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::ScopedDataFolder;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

struct FaultGuard {
    ~FaultGuard() { AtomicFile::SetFaultHook(nullptr); }
};

}  // namespace

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-test");
    ScopedEnv home("HOME", "/tmp/home-test");
    DataFolder::SetDataDir({});
    EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/xdg-test/korvanth"));
    {
        ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/home-test/.local/share/korvanth"));
        ScopedEnv emptyXdg("XDG_DATA_HOME", "");
        EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/home-test/.local/share/korvanth"));
    }
    const auto before = DataFolder::Generation();
    DataFolder::SetDataDir("/tmp/explicit-dir");
    EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/explicit-dir"));
    EXPECT_NE(DataFolder::Generation(), before);
    DataFolder::SetDataDir({});
}

TEST(DataFolder, IsCreatedOnDemandOnly) {
    ScopedDataFolder folder;
    EXPECT_FALSE(std::filesystem::exists(folder.Dir()));
    const auto made = DataFolder::EnsureExists();
    ASSERT_TRUE(made.Ok());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Dir()));
}

TEST(SaveFile, KeepsTypedValuesAndReportsMisuse) {
    ScopedDataFolder folder;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const SaveFile file = SaveFile::ForName("Typed");
    EXPECT_EQ(file.Path(), folder.File("Typed.json"));

    EXPECT_EQ(file.Load<std::int32_t>("a", 7).status.error, StorageError::FileNotFound);
    ASSERT_TRUE(file.Save("int", std::int32_t{-42}).Ok());
    ASSERT_TRUE(file.Save("long", std::int64_t{9'000'000'000'000}).Ok());
    ASSERT_TRUE(file.Save("flag", true).Ok());
    ASSERT_TRUE(file.Save("name", "Ракета").Ok());

    EXPECT_EQ(file.Load<std::int32_t>("int", 0).value, -42);
    EXPECT_EQ(file.Load<std::int64_t>("long", 0).value, 9'000'000'000'000);
    EXPECT_TRUE(file.Load<bool>("flag", false).value);
    EXPECT_EQ(file.Load<std::string>("name", "").value, "Ракета");

    const auto absent = file.Load<std::int32_t>("missing", 5);
    EXPECT_TRUE(absent.Ok());
    EXPECT_EQ(absent.value, 5);

    // A 64-bit value does not fit an int32 load, and a string is not a bool: the default comes back.
    const auto narrowed = file.Load<std::int32_t>("long", 3);
    EXPECT_EQ(narrowed.status.error, StorageError::Format);
    EXPECT_EQ(narrowed.value, 3);
    EXPECT_EQ(file.Load<bool>("name", false).status.error, StorageError::Format);

    EXPECT_TRUE(file.KeyExists("flag").value);
    ASSERT_TRUE(file.DeleteKey("flag").Ok());
    EXPECT_FALSE(file.KeyExists("flag").value);
    EXPECT_TRUE(file.DeleteKey("never-there").Ok());

    ASSERT_TRUE(file.DeleteFile().Ok());
    EXPECT_FALSE(file.FileExists());
    EXPECT_EQ(file.DeleteFile().error, StorageError::FileNotFound);
    EXPECT_EQ(file.DeleteKey("int").error, StorageError::FileNotFound);
}

TEST(SaveFile, SaveIntoMissingFolderIsFileNotFound) {
    ScopedDataFolder folder;  // the folder itself is not created
    const SaveFile file = SaveFile::ForName("Nowhere");
    EXPECT_EQ(file.Save("k", true).error, StorageError::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(folder.Dir()));
}

TEST(SaveFile, WriteInterruptedBeforeRenameLeavesOldFileWhole) {
    ScopedDataFolder folder;
    FaultGuard guard;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const SaveFile file = SaveFile::ForName("Atomic");
    ASSERT_TRUE(file.Save("stars", std::int32_t{3}).Ok());
    ASSERT_TRUE(file.Save("name", "old").Ok());
    const std::string before = ScopedDataFolder::Read(file.Path());

    AtomicFile::SetFaultHook([](AtomicWriteStage stage) { return stage == AtomicWriteStage::BeforeRename; });
    const StorageStatus failed = file.Save("stars", std::int32_t{99});
    EXPECT_EQ(failed.error, StorageError::Io);

    // The old file is byte for byte what it was; the abandoned temporary is only a leftover.
    EXPECT_EQ(ScopedDataFolder::Read(file.Path()), before);
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 3);
    EXPECT_TRUE(std::filesystem::exists(AtomicFile::TempPathFor(file.Path())));

    AtomicFile::SetFaultHook(nullptr);
    ASSERT_TRUE(file.Save("stars", std::int32_t{99}).Ok());
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 99);
    EXPECT_EQ(file.Load<std::string>("name", "").value, "old");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPathFor(file.Path())));
}

struct CorruptCase {
    const char* label;
    const char* contents;
};

class SaveFileCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SaveFileCorrupt, IsKeptAsideLoggedAndReadsAsMissing) {
    ScopedDataFolder folder;
    LogCapture log;
    folder.Write("Broken.json", GetParam().contents);
    const SaveFile file = SaveFile::ForName("Broken");

    const auto loaded = file.Load<std::int32_t>("stars", 4);
    EXPECT_EQ(loaded.status.error, StorageError::FileNotFound);
    EXPECT_EQ(loaded.value, 4);
    EXPECT_FALSE(file.FileExists());

    const auto kept = folder.FilesStartingWith("Broken.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ScopedDataFolder::Read(kept[0]), GetParam().contents);
    EXPECT_TRUE(log.Contains("cannot be parsed")) << GetParam().label;
    EXPECT_TRUE(log.Contains(kept[0].filename().string()));

    // Later operations work on a fresh file; the kept copy stays.
    ASSERT_TRUE(file.Save("stars", std::int32_t{2}).Ok());
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 2);
    EXPECT_EQ(folder.FilesStartingWith("Broken.json.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SaveFile, SaveFileCorrupt,
                         ::testing::Values(CorruptCase{"garbage", "\x01\x02not json at all"},
                                           CorruptCase{"truncated", "{\n  \"stars\": 3,\n  \"name\": \"ab"},
                                           CorruptCase{"empty", ""}, CorruptCase{"whitespace", "  \n"},
                                           CorruptCase{"not an object", "[1, 2, 3]"}),
                         [](const ::testing::TestParamInfo<CorruptCase>& param) {
                             std::string name = param.param.label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SaveFile, CorruptCopiesWithinOneSecondGetDistinctNames) {
    ScopedDataFolder folder;
    LogCapture log;
    UtcClock::SetSource([] { return std::int64_t{1'700'000'000}; });
    const SaveFile file = SaveFile::ForName("Twice");
    for (int i = 0; i < 2; ++i) {
        folder.Write("Twice.json", "{broken " + std::to_string(i));
        (void)file.Load<bool>("k", false);
    }
    UtcClock::SetSource(nullptr);
    const auto kept = folder.FilesStartingWith("Twice.json.corrupt-20231114T221320Z");
    EXPECT_EQ(kept.size(), 2u);
}

TEST(PlayerPrefs, WritesOnlyOnSaveAndSurvivesRestart) {
    ScopedDataFolder folder;
    PlayerPrefs::SetInt("TutorialStageIndex", 7);
    PlayerPrefs::SetInt("graphics_quality_level", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex"), 7);
    EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));

    ScopedDataFolder::RestartPreferences();
    EXPECT_FALSE(PlayerPrefs::HasKey("TutorialStageIndex"));
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex", -1), -1);

    PlayerPrefs::SetInt("TutorialStageIndex", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("TutorialStageIndex");
    ScopedDataFolder::RestartPreferences();
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex"), 9);
}

TEST(PlayerPrefs, FollowsTheDataFolder) {
    ScopedDataFolder first;
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    {
        ScopedDataFolder second;
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    }
    DataFolder::SetDataDir(first.Dir());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST(PlayerPrefs, CorruptFileIsKeptAsideAndStartsEmpty) {
    ScopedDataFolder folder;
    LogCapture log;
    folder.Write(std::string(PlayerPrefs::kFileName), "{\"TutorialStageIndex\": 1");
    ScopedDataFolder::RestartPreferences();
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex", 0), 0);
    EXPECT_EQ(folder.FilesStartingWith("preferences.json.corrupt-").size(), 1u);
    EXPECT_TRUE(log.Contains("PlayerPrefs"));
    PlayerPrefs::SetInt("TutorialStageIndex", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    ScopedDataFolder::RestartPreferences();
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex"), 5);
}

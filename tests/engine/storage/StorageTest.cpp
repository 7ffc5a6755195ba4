/*
 * Checks the storage layer against real files: a test points the process at a scratch data folder,
 * plants or saves a file, then compares the returned status, the log and what is left on the disk.
 * Saves go to a temporary file that is renamed over the target, and a file that cannot be parsed
 * is moved aside under a .corrupt- name, so many tests count files by prefix. The data folder, the
 * preferences, the clock source and the write fault hook belong to the whole process, so a test
 * that changes one has to put it back. Locking and sharing are tested with forked child processes.
 */
#include <gtest/gtest.h>
#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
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
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable is changed. The name is kept as a bare pointer, so it must outlive the
    // object; string literals do. A null value means unset.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // The optional keeps "was not set" apart from "was set to an empty string", so each is
        // restored as it was.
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

// Clears the hook on the way out, even when a failed ASSERT leaves the test early. A hook left
// behind would make writes in later tests fail.
struct FaultGuard {
    ~FaultGuard() { AtomicFile::SetFaultHook(nullptr); }
};

}  // namespace

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-test");
    ScopedEnv home("HOME", "/tmp/home-test");
    // An empty path removes the explicit folder, which otherwise wins over both variables.
    DataFolder::SetDataDir({});
    EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/xdg-test/korvanth"));
    {
        // The two guards undo in reverse order: the inner one unsets the variable again, then this
        // one restores /tmp/xdg-test. An empty XDG_DATA_HOME has to count as unset.
        ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/home-test/.local/share/korvanth"));
        ScopedEnv emptyXdg("XDG_DATA_HOME", "");
        EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/home-test/.local/share/korvanth"));
    }
    // Only a difference is required after the folder changes; the test does not rely on the number
    // going up.
    const auto before = DataFolder::Generation();
    DataFolder::SetDataDir("/tmp/explicit-dir");
    EXPECT_EQ(DataFolder::Dir(), std::filesystem::path("/tmp/explicit-dir"));
    EXPECT_NE(DataFolder::Generation(), before);
    DataFolder::SetDataDir({});
}

TEST(DataFolder, IsCreatedOnDemandOnly) {
    // Picks a path without creating the directory, so tests that save through SaveFile call
    // EnsureExists first.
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

    // With no file at all, a load reports FileNotFound. Once the file exists, a missing key is no
    // error and simply yields the default, as the check of "missing" below shows.
    EXPECT_EQ(file.Load<std::int32_t>("a", 7).status.error, StorageError::FileNotFound);
    ASSERT_TRUE(file.Save("int", std::int32_t{-42}).Ok());
    // Well above 2147483647, the largest int32, so the narrowing load further down cannot
    // represent it.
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
    // Deleting an absent key succeeds as long as the file exists; after DeleteFile the same kind
    // of call reports FileNotFound.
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
    // Taken as raw bytes, so the later comparison would notice a rewrite that kept the values but
    // changed the layout.
    const std::string before = ScopedDataFolder::Read(file.Path());

    // Returning true makes the write fail at that stage. Here the temporary has been created but
    // has not yet replaced the target.
    AtomicFile::SetFaultHook([](AtomicWriteStage stage) { return stage == AtomicWriteStage::BeforeRename; });
    const StorageStatus failed = file.Save("stars", std::int32_t{99});
    EXPECT_EQ(failed.error, StorageError::Io);

    // The old file is byte for byte what it was; the abandoned temporary is only a leftover.
    EXPECT_EQ(ScopedDataFolder::Read(file.Path()), before);
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 3);
    const std::string tempPrefix = AtomicFile::TempPrefixFor(file.Path());
    EXPECT_EQ(folder.FilesStartingWith(tempPrefix).size(), 1u);

    // With the hook gone, the next save has to succeed, keep the untouched "name" key and also
    // remove the temporary left by the failed attempt.
    AtomicFile::SetFaultHook(nullptr);
    ASSERT_TRUE(file.Save("stars", std::int32_t{99}).Ok());
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 99);
    EXPECT_EQ(file.Load<std::string>("name", "").value, "old");
    EXPECT_TRUE(folder.FilesStartingWith(tempPrefix).empty());
}

struct CorruptCase {
    const char* label;
    const char* contents;
};

class SaveFileCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SaveFileCorrupt, IsKeptAsideLoggedAndReadsAsMissing) {
    // The file is planted directly, without SaveFile, so the load is the first to meet the damage.
    // Moving it aside is why the status is FileNotFound and FileExists turns false.
    ScopedDataFolder folder;
    LogCapture log;
    folder.Write("Broken.json", GetParam().contents);
    const SaveFile file = SaveFile::ForName("Broken");

    const auto loaded = file.Load<std::int32_t>("stars", 4);
    EXPECT_EQ(loaded.status.error, StorageError::FileNotFound);
    EXPECT_EQ(loaded.value, 4);
    EXPECT_FALSE(file.FileExists());

    const auto kept = folder.FilesStartingWith("Broken.json.corrupt-");
    // An assertion, because kept[0] is read just below and would be out of range if nothing had
    // been kept.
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
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "not an object" becomes "not_an_object". The cast matters
                             // because isalnum is undefined for negative char values.
                             std::string name = param.param.label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SaveFile, CorruptCopiesWithinOneSecondGetDistinctNames) {
    ScopedDataFolder folder;
    LogCapture log;
    // Freezes the time so both copies get the same stamp in their names. The second must still
    // find a name of its own and not overwrite the first.
    UtcClock::SetSource([] { return std::int64_t{1'700'000'000}; });
    const SaveFile file = SaveFile::ForName("Twice");
    for (int i = 0; i < 2; ++i) {
        folder.Write("Twice.json", "{broken " + std::to_string(i));
        (void)file.Load<bool>("k", false);
    }
    // The clock source is shared by the whole process, so it is put back before the checks.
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

    // Drops the values held in memory, as a new process would. The two integers were never saved,
    // so they are gone.
    ScopedDataFolder::RestartPreferences();
    EXPECT_FALSE(PlayerPrefs::HasKey("TutorialStageIndex"));
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialStageIndex", -1), -1);

    PlayerPrefs::SetInt("TutorialStageIndex", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Deleted after the save and not saved again, so the restart brings back 9 from the disk.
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
    // Back to the first folder, whose saved value must be read again; the stay in the second
    // folder must neither carry "k" over nor lose it.
    DataFolder::SetDataDir(first.Dir());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST(PlayerPrefs, CorruptFileIsKeptAsideAndStartsEmpty) {
    ScopedDataFolder folder;
    LogCapture log;
    // The closing brace is missing. The value 1 is not salvaged from the damaged text: the whole
    // file is set aside and the default of 0 comes back.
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

namespace {

// Nested(2) gives {"k": [[]]}. The outer object is a level of its own, so Nested(n) is n + 1
// levels deep.
std::string Nested(int depth) { return "{\"k\": " + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// Every logged line is short and printable, whatever the file held.
void ExpectTameLog(const LogCapture& log) {
    for (const std::string& line : log.Lines()) {
        // Failure messages print at most 200 characters of the line, so a huge logged line does
        // not flood the test output as well.
        EXPECT_LT(line.size(), 600u) << line.substr(0, 200);
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(u >= 0x20 && u < 0x7f) << "raw byte " << int(u) << " in: " << line.substr(0, 200);
        }
    }
}

struct DamagedCase {
    const char* label;
    // A std::string and not a C string, because one of the contents has a zero byte in the middle;
    // its explicit length of 14 keeps the bytes after it.
    std::string contents;
};

std::vector<DamagedCase> PastTheBounds() {
    // The oversized case puts maxBytes letters inside nine characters of valid JSON, so only its
    // size can be the reason for refusing it. The unterminated string is 1048576 letters long with
    // no closing quote.
    return {
        {"nested 100000 deep", Nested(100'000)},
        {"nested past the depth limit", Nested(kStoreJsonLimits.maxDepth + 1)},
        {"larger than the size limit", "{\"k\": \"" + std::string(kStoreJsonLimits.maxBytes, 'a') + "\"}"},
        {"binary garbage", std::string("\x7f\x45LF\x02\x01\x01\x00\xff\xfe\x1b[2J", 14)},
        {"unterminated huge string", "{\"k\": \"" + std::string(1 << 20, 'z')},
    };
}

}  // namespace

TEST(SaveFile, FilesPastTheBoundsAreKeptAsideAndLoggedBriefly) {
    for (const DamagedCase& c : PastTheBounds()) {
        SCOPED_TRACE(c.label);
        // A new folder and log for each case, so the count of one kept copy and the log checks
        // concern this case alone.
        ScopedDataFolder folder;
        LogCapture log;
        folder.Write("Bounded.json", c.contents);
        const SaveFile file = SaveFile::ForName("Bounded");
        EXPECT_EQ(file.Load<std::int32_t>("k", 7).status.error, StorageError::FileNotFound);
        EXPECT_EQ(folder.FilesStartingWith("Bounded.json.corrupt-").size(), 1u);
        EXPECT_TRUE(log.Contains("cannot be parsed"));
        ExpectTameLog(log);
        ASSERT_TRUE(file.Save("k", std::int32_t{1}).Ok());
        EXPECT_EQ(file.Load<std::int32_t>("k", 0).value, 1);
    }
}

TEST(PlayerPrefs, FilesPastTheBoundsAreKeptAsideAndStartEmpty) {
    for (const DamagedCase& c : PastTheBounds()) {
        SCOPED_TRACE(c.label);
        ScopedDataFolder folder;
        LogCapture log;
        folder.Write(std::string(PlayerPrefs::kFileName), c.contents);
        // The preferences must forget what they hold before they will read the planted file.
        ScopedDataFolder::RestartPreferences();
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        EXPECT_EQ(folder.FilesStartingWith("preferences.json.corrupt-").size(), 1u);
        ExpectTameLog(log);
        PlayerPrefs::SetInt("k", 3);
        ASSERT_TRUE(PlayerPrefs::Save());
        ScopedDataFolder::RestartPreferences();
        EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    }
}

TEST(SaveFile, NestingWithinTheBoundsSurvivesRewritesWithoutGrowing) {
    ScopedDataFolder folder;
    // Counting the outer object, this comes to exactly maxDepth levels, the deepest nesting
    // expected to be accepted.
    const std::string nested = Nested(kStoreJsonLimits.maxDepth - 1);
    folder.Write("Deep.json", nested);
    const SaveFile file = SaveFile::ForName("Deep");
    // Two saves, so the file is parsed once as planted and once as the first save wrote it. Growth
    // on each rewrite, or nesting that no longer passes the limit, would show up here.
    ASSERT_TRUE(file.Save("stars", std::int32_t{2}).Ok());
    ASSERT_TRUE(file.Save("stars", std::int32_t{3}).Ok());
    EXPECT_EQ(file.Load<std::int32_t>("stars", 0).value, 3);
    // Indenting every nested bracket by its depth would take space in proportion to the square of
    // the depth, so this small bound rules out such a layout.
    EXPECT_LT(std::filesystem::file_size(file.Path()), 4096u);
    EXPECT_TRUE(folder.FilesStartingWith("Deep.json.corrupt-").empty());
}

TEST(PlayerPrefs, UnreadableValuesAreLoggedBrieflyAndKeptThroughSaves) {
    ScopedDataFolder folder;
    LogCapture log;
    const std::string huge(1 << 20, 'x');
    // Four values that GetInt cannot return: the largest unsigned 64-bit number, one below the
    // smallest int32, a string of 1048576 characters, and a string with control characters. "ok"
    // shows that the rest of the file remains usable.
    folder.Write(std::string(PlayerPrefs::kFileName),
                 "{\"big\": 18446744073709551615, \"neg\": -2147483649, \"text\": \"" + huge +
                     "\", \"bin\": \"\\u0001\\u001b[2J\", \"ok\": 4}");
    ScopedDataFolder::RestartPreferences();
    for (const char* key : {"big", "neg", "text", "bin"}) {
        SCOPED_TRACE(key);
        // An unreadable key counts as absent for HasKey and GetInt, and only HoldsUnreadable tells
        // it from a key that was never there.
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        EXPECT_TRUE(PlayerPrefs::HoldsUnreadable(key));
        EXPECT_EQ(PlayerPrefs::GetInt(key, 11), 11);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 4);
    EXPECT_TRUE(log.Contains("'big' holds 18446744073709551615, not a 32-bit integer"));
    ExpectTameLog(log);

    // A save of other keys writes the unreadable ones back as they were; a SetInt keeps the old one aside.
    PlayerPrefs::SetInt("ok", 5);
    PlayerPrefs::SetInt("big", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Parsed with the JSON library directly, since PlayerPrefs would hide the very values being
    // checked. The old "big" must now sit under "big.unreadable", next to the new 1.
    const nlohmann::json saved = nlohmann::json::parse(ScopedDataFolder::Read(PlayerPrefs::FilePath()));
    EXPECT_EQ(saved["big"], 1);
    EXPECT_EQ(saved["big.unreadable"].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(saved["neg"], -2147483649LL);
    EXPECT_EQ(saved["text"], huge);
    EXPECT_EQ(saved["ok"], 5);
}

TEST(Storage, DirectoryInPlaceOfAFileIsReportedAsSuch) {
    ScopedDataFolder folder;
    LogCapture log;
    // A directory can hold other data, so it is not treated as a damaged file: the load reports
    // Io, and the directory is neither moved aside nor replaced.
    std::filesystem::create_directories(folder.File("Dir.json"));
    const SaveFile file = SaveFile::ForName("Dir");
    const auto loaded = file.Load<std::int32_t>("k", 0);
    EXPECT_EQ(loaded.status.error, StorageError::Io);
    EXPECT_NE(loaded.status.message.find("is a directory"), std::string::npos) << loaded.status.message;
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("Dir.json")));
    EXPECT_TRUE(folder.FilesStartingWith("Dir.json.corrupt-").empty());

    // The same for the preferences: the log has to name the directory and must not call the file
    // empty, and Save has to return false and leave the directory there.
    std::filesystem::create_directories(PlayerPrefs::FilePath());
    ScopedDataFolder::RestartPreferences();
    EXPECT_TRUE(log.Contains("is a directory"));
    EXPECT_FALSE(log.Contains("empty"));
    PlayerPrefs::SetInt("k", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::is_directory(PlayerPrefs::FilePath()));
}

TEST(AtomicFile, NeverFollowsAPlantedTemporaryLink) {
    ScopedDataFolder folder;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    // The newest scoped folder becomes the current one, so this second EnsureExists creates the
    // outside folder. SetDataDir below then returns to the first.
    ScopedDataFolder outside;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const std::filesystem::path victim = outside.File("victim.txt");
    outside.Write("victim.txt", "precious");
    DataFolder::SetDataDir(folder.Dir());

    const SaveFile file = SaveFile::ForName("Linked");
    // A plain .tmp name is planted as well as the names built from the prefix, the process id and
    // a counter.
    std::filesystem::create_symlink(victim, folder.File("Linked.json.tmp"));
    for (int n = 1; n <= 64; ++n) {  // every name this process would pick next
        std::filesystem::create_symlink(
            victim, folder.File(AtomicFile::TempPrefixFor(file.Path()) + std::to_string(::getpid()) + "-" +
                                std::to_string(n)));
    }
    ASSERT_TRUE(file.Save("k", std::int32_t{1}).Ok());
    // Writing through any of the links would have changed this file. Renaming a link into place
    // would have left the save file itself a symlink, which the next check excludes.
    EXPECT_EQ(ScopedDataFolder::Read(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(file.Path()));
    EXPECT_EQ(file.Load<std::int32_t>("k", 0).value, 1);
}

TEST(AtomicFile, ReportsAWriteThatNeverReachedTheDisk) {
    ScopedDataFolder folder;
    FaultGuard guard;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const SaveFile file = SaveFile::ForName("Refused");
    ASSERT_TRUE(file.Save("k", std::int32_t{1}).Ok());
    // Fails at the earliest stage, when the temporary is created, so no new content exists
    // anywhere.
    AtomicFile::SetFaultHook([](AtomicWriteStage stage) { return stage == AtomicWriteStage::Create; });
    EXPECT_EQ(file.Save("k", std::int32_t{2}).error, StorageError::Io);
    bool ran = false;
    // The callback must stay unrun when the write fails, because a caller may do something in it
    // that relies on the new values being on their way to the disk.
    EXPECT_FALSE(file.SaveAllThen({{"k", std::int32_t{3}}}, [&] { ran = true; }).Ok());
    EXPECT_FALSE(ran);
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(file.Load<std::int32_t>("k", 0).value, 1);
}

TEST(SaveFile, SaveAllThenRunsBeforeTheReplaceAndKeepsNestedWrites) {
    ScopedDataFolder folder;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const SaveFile file = SaveFile::ForName("Ordered");
    ASSERT_TRUE(file.Save("bonus", std::int32_t{1}).Ok());
    std::int32_t seen = -1;
    // The callback runs while the old file is still in place, so its load sees 1 and not 5. Its
    // own save to the same file must neither deadlock nor be lost: the final file has to hold both
    // "bonus" = 5 and "other".
    ASSERT_TRUE(file.SaveAllThen({{"bonus", std::int32_t{5}}},
                                 [&] {
                                     seen = file.Load<std::int32_t>("bonus", 0).value;
                                     ASSERT_TRUE(file.Save("other", true).Ok());
                                 })
                    .Ok());
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(file.Load<std::int32_t>("bonus", 0).value, 5);
    EXPECT_TRUE(file.Load<bool>("other", false).value);
}

TEST(SaveFile, ProcessesSharingAFileLoseNoWrite) {
    ScopedDataFolder folder;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const SaveFile file = SaveFile::ForName("Shared");
    ASSERT_TRUE(file.Save("seed", true).Ok());
    // Four processes with 25 writes each give 100 separate keys such as p2_17. A save rewrites the
    // whole file, so without a lock around reading and replacing, one process would wipe out
    // another's keys.
    constexpr int kProcesses = 4;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Failures are counted and returned as the exit code, since expectations failing in a
            // child would not reach the parent's test result. Leaving through _exit also skips the
            // destructors, so a child does not clean up the folder the others still use.
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
                if (!file.Save(key, std::int32_t{i}).Ok()) ++failures;
                if (!file.Load<bool>("seed", false).value) ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // Every child must have finished before the keys are read back.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(file.Load<std::int32_t>("p" + std::to_string(p) + "_" + std::to_string(i), -1).value,
                      i);
        }
    }
    // A reader that met a half-written file would have set it aside as corrupt, so no such copy
    // may exist; nor may any temporary remain.
    EXPECT_TRUE(folder.FilesStartingWith("Shared.json.corrupt-").empty());
    EXPECT_TRUE(folder.FilesStartingWith(AtomicFile::TempPrefixFor(file.Path())).empty());
}

TEST(SaveFile, AFileChangedOnTheDiskIsReadAgain) {
    ScopedDataFolder folder;
    folder.Write("Edited.json", "{\"k\": 1}");
    const SaveFile file = SaveFile::ForName("Edited");
    EXPECT_EQ(file.Load<std::int32_t>("k", 0).value, 1);
    folder.Write("Edited.json", "{\"k\": 2}");  // same size, in place, within the same clock tick
    // A cache that trusted size and modification time alone would still answer 1.
    EXPECT_EQ(file.Load<std::int32_t>("k", 0).value, 2);
}

namespace {

// Runs `body` in a child process and gives back its exit code.
template <typename Body>
pid_t Spawn(Body body) {
    const pid_t pid = ::fork();
    // The child ends here and never returns into the test, so it runs neither the remaining checks
    // nor the parent's destructors. The parent gets the process id at once and collects the code
    // later through ExitCodeOf.
    if (pid == 0) ::_exit(body());
    return pid;
}

// A process ended by a signal gives 128 plus the signal number, as shells do: SIGKILL is 9, so
// 137. A failed wait gives -1.
int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(DataFolder, OneProcessAtATimeAndTheClaimDiesWithItsHolder) {
    ScopedDataFolder folder;
    // The holder writes one byte after claiming the folder, and the parent blocks on reading it.
    // The second process therefore starts only once the claim is held, with no sleep or guess
    // about timing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = Spawn([&] {
        if (!DataFolder::ClaimForThisProcess().Ok()) return 1;
        if (!DataFolder::ClaimForThisProcess().Ok()) return 2;  // again in the same process: fine
        (void)!::write(ready[1], "x", 1);
        ::pause();
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    const pid_t second = Spawn([] {
        const auto claimed = DataFolder::ClaimForThisProcess();
        // The exit codes tell the failures apart: 10 means the folder was claimed twice, 11 that
        // it was refused with some other message.
        if (claimed.Ok()) return 10;
        return claimed.ErrorMessage().find("another Korvanth is already running") != std::string::npos ? 0
                                                                                                       : 11;
    });
    EXPECT_EQ(ExitCodeOf(second), 0);

    ::kill(holder, SIGKILL);  // a crash: the OS drops the lock
    // Waiting for the holder also makes sure it is gone, and its lock with it, before the third
    // process tries.
    EXPECT_EQ(ExitCodeOf(holder), 128 + SIGKILL);
    const pid_t third = Spawn([] { return DataFolder::ClaimForThisProcess().Ok() ? 0 : 1; });
    EXPECT_EQ(ExitCodeOf(third), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {

// Runs `body` on a thread; if it has not returned within seconds, the FIFO at `fifo` is opened from both ends
// to let a blocked open go, and false is returned.
bool ReturnsPromptly(const std::function<void()>& body, const std::filesystem::path& fifo) {
    // A thread cannot be joined with a timeout, so the task's future is what gets waited on for up
    // to five seconds.
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool prompt = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!prompt) {
        // The read end lets a blocked writer go, and the read-write open does the same for a
        // blocked reader. O_NONBLOCK keeps these two calls from hanging as well.
        const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int w = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        // Both ends stay open until the body has returned; closing them earlier could leave it
        // blocked again.
        done.wait();
        if (r >= 0) ::close(r);
        if (w >= 0) ::close(w);
    }
    // Needed on both paths, because destroying a thread that is still joinable terminates the
    // program.
    worker.join();
    return prompt;
}

}  // namespace

// A FIFO or a device in place of any file of the data folder never holds the game, and is never taken for a
// file: each reader refuses it with a line that says so, and nothing is moved or replaced.
TEST(DataFolder, SpecialFilesNeverBlockAndAreRefused) {
    // One entry for each file the game opens in its data folder. `use` opens it the way the game
    // does, and `said` must then appear in the log or in `result`.
    struct Reader {
        const char* file;
        std::function<void()> use;
        const char* said;      // in the log or the result
        bool resumes = false;  // used again once the file is gone, so the next case starts clean
    };
    // Shared by the lambdas through a reference and cleared before each case, so a message from
    // the previous reader cannot satisfy the next check.
    std::string result;
    const Reader readers[] = {
        {"preferences.json",
         [&] {
             ScopedDataFolder::RestartPreferences();
             PlayerPrefs::SetInt("k", 1);
             result = PlayerPrefs::Save() ? "saved" : "refused";
         },
         "is not a regular file"},
        {"Save.json", [&] { result = SaveFile::ForName("Save").Save("k", std::int32_t{1}).message; },
         "is not a regular file"},
        {"platform.json",
         [&] {
             const auto loaded = platform::PlatformSettings::LoadFromDataFolder();
             // The settings are global, so they are reset right after the load, whatever it
             // applied.
             result = loaded ? "applied" : loaded.ErrorMessage();
             platform::PlatformSettings::Current() = platform::PlatformSettings{};
         },
         "nothing in it applies"},
        {"analytics.jsonl", [&] { platform::AnalyticsSdk::LogEvent("game_start"); }, "events are dropped",
         true},
        {DataFolder::kLockFileName,
         [&] {
             const auto claimed = DataFolder::ClaimForThisProcess();
             result = claimed ? "claimed" : claimed.ErrorMessage();
         },
         "cannot open the lock file"},
    };
    // Two ways to hang a reader: opening a FIFO waits for the other end, and reading /dev/zero
    // never reaches an end.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> kinds[] = {
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& [kind, plant] : kinds) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(kind) + " at " + r.file);
            ScopedDataFolder folder;
            ASSERT_TRUE(DataFolder::EnsureExists().Ok());
            const std::filesystem::path path = folder.File(r.file);
            plant(path);
            LogCapture log;
            result.clear();
            ASSERT_TRUE(ReturnsPromptly(r.use, path)) << "blocked on the " << kind;
            EXPECT_TRUE(log.Contains(r.said) || result.find(r.said) != std::string::npos) << result;
            // These three words are set only when a call reports success, so any of them means the
            // special file was accepted.
            EXPECT_NE(result, "saved");
            EXPECT_NE(result, "applied");
            EXPECT_NE(result, "claimed");
            // symlink_status looks at the link itself and does not follow it. A regular file found
            // here would mean the planted entry had been replaced.
            const auto status = std::filesystem::symlink_status(path);
            EXPECT_FALSE(std::filesystem::is_regular_file(status)) << "replaced";
            EXPECT_TRUE(folder.FilesStartingWith(std::string(r.file) + ".corrupt-").empty());
            if (r.resumes) {
                // With the obstacle removed, one more event lets the analytics log recover before
                // the next case.
                std::filesystem::remove(path);
                r.use();
            }
        }
    }
    // Drops the "k" set by the last preferences case, which would otherwise stay in memory for
    // later tests.
    ScopedDataFolder::RestartPreferences();
}

// Temporary files a dead writer left, even at every name this process would pick next, are cleared by the
// next save of the preferences as by a save file's.
TEST(PlayerPrefs, StaleTemporaryFilesAreRemovedBeforeASave) {
    ScopedDataFolder folder;
    ASSERT_TRUE(DataFolder::EnsureExists().Ok());
    const std::string prefix = AtomicFile::TempPrefixFor(PlayerPrefs::FilePath());
    // One leftover carries another process id, and the loop adds 200 under this process's own. The
    // save has to get past all of those names and still leave nothing with the prefix behind.
    folder.Write(prefix + "99999-1", "{\"left\": 1}");
    for (int n = 1; n <= 200; ++n)
        folder.Write(prefix + std::to_string(::getpid()) + "-" + std::to_string(n), "x");
    ScopedDataFolder::RestartPreferences();
    PlayerPrefs::SetInt("k", 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(folder.FilesStartingWith(prefix).empty());
    ScopedDataFolder::RestartPreferences();
    EXPECT_EQ(PlayerPrefs::GetInt("k", 0), 7);
}

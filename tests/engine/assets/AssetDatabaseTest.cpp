/*
 * Checks how JSON definition files become shared asset objects, and what is reported when they
 * cannot. The fixture gives a database an empty folder of its own and registers factories that
 * turn a reader into a shape or a level. A test writes files below that folder as kind/name.json,
 * loads them through the database, and inspects the object, the error text or the captured log.
 * Levels refer to shapes by name, so loading a level also runs the shape factories. Error messages
 * are checked for length as well as content, since they quote text from the file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// The member initialisers here and in the derived types are the values an asset keeps when its
// file leaves the key out, because the factories pass them to the reader as fallbacks.
struct Shape : Asset {
    float size = 1.f;
};
struct Circle : Shape {
    int segments = 16;
};
struct Square : Shape {
    bool filled = false;
};
// The list holds pointers to the base class, so one level can mix circles and squares, and an
// entry may be null.
struct Level : Asset {
    std::string title = "untitled";
    int stars = 0;
    std::vector<std::shared_ptr<const Shape>> shapes;
};

class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the running test's name, so different tests do not see each other's
        // files. Clearing it first drops whatever an interrupted earlier run left there.
        root = std::filesystem::temp_directory_path() /
               ("korvanth-assets-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        db = std::make_unique<AssetDatabase>(root);
        // Two classes share the kind "shapes", so a file there must have a "type" key that picks
        // the factory. The registered names are also the ones listed when the type is unknown.
        db->RegisterType<Circle>("shapes", "Circle", [](const AssetReader& r) {
            auto c = std::make_shared<Circle>();
            // The current member value goes in as the fallback: a file without "size" leaves it at
            // 1.
            c->size = r.Float("size", c->size);
            c->segments = r.Int("segments", c->segments);
            return c;
        });
        db->RegisterType<Square>("shapes", "Square", [](const AssetReader& r) {
            auto s = std::make_shared<Square>();
            s->size = r.Float("size", s->size);
            s->filled = r.Bool("filled", s->filled);
            return s;
        });
        // A kind with a single class needs no "type" key; its files go straight to this factory.
        db->RegisterKind<Level>("levels", [](const AssetReader& r) {
            auto l = std::make_shared<Level>();
            l->title = r.String("title", l->title);
            l->stars = r.IntInRange("stars", l->stars, 0, 3);
            // The first argument is the key in the file and the second the kind in which the names
            // are looked up. A name that fails to load makes the level fail too.
            l->shapes = r.References<Shape>("shapes", "shapes");
            return l;
        });
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Creates the kind's folder on demand. The temporary stream closes at the end of the
    // statement, so the file is complete before a test loads it.
    void Write(const std::string& kind, const std::string& name, const std::string& text) {
        std::filesystem::create_directories(root / kind);
        std::ofstream(root / kind / (name + ".json")) << text;
    }

    std::filesystem::path root;
    std::unique_ptr<AssetDatabase> db;
};

}  // namespace

TEST_F(AssetDatabaseTest, LoadsByKindAndNameSharedAndNamedByStem) {
    Write("shapes", "Wheel", R"({"type": "Circle", "size": 2.5, "segments": 32})");
    Write("shapes", "Tile", R"({"type": "Square", "filled": true})");
    Write("levels", "Intro", R"({"title": "Intro", "shapes": ["Wheel", null, "Tile"]})");

    auto level = db->Load<Level>("levels", "Intro");
    ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
    EXPECT_EQ(level.Value()->AssetName(), "Intro");
    ASSERT_EQ(level.Value()->shapes.size(), 3u);
    // A null in the file keeps its place as a null pointer, so Tile stays at index 2 instead of
    // moving up to 1.
    EXPECT_EQ(level.Value()->shapes[1], nullptr);

    auto wheel = std::dynamic_pointer_cast<const Circle>(level.Value()->shapes[0]);
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->size, 2.5f);
    EXPECT_EQ(wheel->segments, 32);
    EXPECT_EQ(wheel->AssetName(), "Wheel");
    auto tile = std::dynamic_pointer_cast<const Square>(level.Value()->shapes[2]);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->filled);
    EXPECT_FLOAT_EQ(tile->size, 1.f);  // the class default

    // One asset object per name, shared by every holder.
    auto again = db->Load<Shape>("shapes", "Wheel");
    ASSERT_TRUE(again.Ok());
    // Compares addresses, not contents: loading Wheel as the base class must hand back the very
    // object the level already holds as a Circle.
    EXPECT_EQ(again.Value().get(), wheel.get());

    auto all = db->LoadAll<Shape>("shapes");
    ASSERT_TRUE(all.Ok());
    ASSERT_EQ(all.Value().size(), 2u);
    // Wheel was written first, so finding Tile at the front shows that the order comes from the
    // names and not from creation.
    EXPECT_EQ(all.Value()[0]->AssetName(), "Tile");  // by name
}

// The text is a std::string because some cases are built at run time; the other members point at
// literals.
struct BadFile {
    const char* label;
    const char* kind;
    std::string text;
    const char* mustMention;
};

TEST_F(AssetDatabaseTest, MalformedFilesAreErrorsNamingFileAndKey) {
    const BadFile cases[] = {
        {"syntax", "levels", R"({"title": "x",)", "parse error"},
        {"wrong type", "levels", R"({"title": 5})", "key 'title': expected a string"},
        {"nested reference", "levels", R"({"shapes": ["NoSuchShape"]})",
         "key 'shapes[0]': cannot load shapes"},
        {"not an object", "levels", R"([1, 2])", "top level must be a JSON object"},
        {"missing type", "shapes", R"({"size": 1})", "key 'type': missing"},
        {"unknown type", "shapes", R"({"type": "Hexagon"})",
         "key 'type': unknown type \"Hexagon\" (known: Circle, Square)"},
        {"integer expected", "shapes", R"({"type": "Circle", "segments": 2.5})",
         "key 'segments': expected an integer"},
        {"nested far too deep", "levels",
         "{\"title\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "nests deeper than 64"},
        {"huge broken token", "levels", "{\"title\": \"" + std::string(1 << 20, 'x'), "parse error"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.label);
        // The index in the table gives each case its own file name, Bad_0, Bad_1 and so on, so no
        // case can meet a file or a result left by another.
        const std::string name = std::string("Bad_") + std::to_string(&c - cases);
        Write(c.kind, name, c.text);
        auto loaded = db->LoadAsset(c.kind, name);
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(name + ".json"), std::string::npos) << loaded.ErrorMessage();
        EXPECT_NE(loaded.ErrorMessage().find(c.mustMention), std::string::npos) << loaded.ErrorMessage();
        // Must hold for the one-megabyte token and the 100,000 brackets too, so a message may not
        // copy the offending text whole.
        EXPECT_LT(loaded.ErrorMessage().size(), 600u);
    }
}

TEST_F(AssetDatabaseTest, MissingFilesKindsAndWrongClassesAreErrors) {
    Write("shapes", "Wheel", R"({"type": "Circle"})");
    EXPECT_NE(db->LoadAsset("levels", "Nope").ErrorMessage().find("Nope.json: no such definition file"),
              std::string::npos);
    EXPECT_NE(db->LoadAsset("sounds", "X").ErrorMessage().find("no definition kind \"sounds\""),
              std::string::npos);
    EXPECT_FALSE(db->LoadAsset("shapes", "../levels/Wheel").Ok());
    // The file is valid and loads as a Circle. Asking for a Square must give an error, not a
    // successful result holding a null pointer.
    auto wrong = db->Load<Square>("shapes", "Wheel");
    ASSERT_FALSE(wrong.Ok());
    EXPECT_NE(wrong.ErrorMessage().find("not of the type asked for"), std::string::npos);
}

// A FIFO or a device in place of a definition is refused at once, never waited on or read without end.
TEST_F(AssetDatabaseTest, SpecialFilesAreRefusedWithoutBlocking) {
    std::filesystem::create_directories(root / "levels");
    const auto fifo = root / "levels" / "Pipe.json";
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A read from this device never reaches an end, and the link gives it an ordinary definition's
    // name. The check therefore has to look at what the link leads to.
    std::filesystem::create_symlink("/dev/zero", root / "levels" / "Zero.json");
    for (const char* name : {"Pipe", "Zero"}) {
        SCOPED_TRACE(name);
        // Loading runs on its own thread so that a load that blocks can be noticed after five
        // seconds. The captures by reference hold because get() is reached before the loop moves
        // on.
        auto loading = std::async(std::launch::async, [&] { return db->LoadAsset("levels", name); });
        if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            const int w = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // lets the blocked open and read end
            if (w >= 0) ::close(w);
        }
        const auto loaded = loading.get();
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(std::string(name) + ".json: cannot be read"), std::string::npos)
            << loaded.ErrorMessage();
        EXPECT_NE(loaded.ErrorMessage().find("is not a regular file"), std::string::npos)
            << loaded.ErrorMessage();
    }
}

TEST_F(AssetDatabaseTest, ReferenceCycleIsAnErrorNotARecursion) {
    // This factory follows a reference to its own kind. The result is dropped because following
    // the reference is what matters: A loads B, which asks for A while A is still being built.
    db->RegisterKind<Level>("loops", [](const AssetReader& r) {
        auto l = std::make_shared<Level>();
        (void)r.Reference<Level>("next", "loops");
        return l;
    });
    Write("loops", "A", R"({"next": "B"})");
    Write("loops", "B", R"({"next": "A"})");
    auto a = db->LoadAsset("loops", "A");
    ASSERT_FALSE(a.Ok());
    EXPECT_NE(a.ErrorMessage().find("refers to itself"), std::string::npos) << a.ErrorMessage();
}

TEST_F(AssetDatabaseTest, UnknownKeysAndOutOfRangeValuesAreWarnedAbout) {
    // Must exist before the loads, since the warnings are emitted while a file is read.
    LogCapture log;
    Write("levels", "Typo", R"({"titel": "Oops", "stars": 7})");
    auto level = db->Load<Level>("levels", "Typo");
    ASSERT_TRUE(level.Ok());
    // The misspelt key does not fail the load; the title simply keeps its default. The 7 for stars
    // is pulled to the nearest bound, 3.
    EXPECT_EQ(level.Value()->title, "untitled");
    EXPECT_EQ(level.Value()->stars, 3);
    EXPECT_TRUE(log.Contains("Typo.json: unknown key 'titel' ignored"));
    EXPECT_TRUE(log.Contains("Typo.json: key 'stars': 7 is outside 0 to 3; using 3"));

    // A key of any length is quoted short; so is a value named in an error.
    Write("levels", "Long", "{\"" + std::string(3'000'000, 'k') + "\": 1}");
    ASSERT_TRUE(db->Load<Level>("levels", "Long").Ok());
    EXPECT_TRUE(log.Contains("unknown key 'kkkk"));
    EXPECT_TRUE(log.Contains("(3000000 bytes)' ignored"));
    Write("shapes", "LongType", "{\"type\": \"" + std::string(3'000'000, 't') + "\"}");
    const auto shape = db->LoadAsset("shapes", "LongType");
    ASSERT_FALSE(shape.Ok());
    EXPECT_LT(shape.ErrorMessage().size(), 300u);
    // Covers every line captured in this test, so the three-million-byte key must have been
    // shortened in the log as well.
    for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 300u);
}

/*
 * Turns the command-line words into an AppOptions, or into nothing plus a message. One pass walks
 * the words: each flag is matched by exact text, and a flag that takes a value pulls in the next
 * word and checks it on the spot. The first bad word ends the parse. Checks that involve two
 * options wait until the pass is over, so the order of the flags does not matter to them. When a
 * flag is repeated, the last one wins.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// The whole string must be the number: from_chars skips no spaces and takes no plus sign, so "60"
// passes while "60x", " 60", "+60" and "" fail. A number too large for long long fails through ec.
bool ToInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check refuses "0.5s". The
    // isfinite check refuses "nan", "inf" and overflows such as "1e999".
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the flag and moves i past it, so the loop does not read the value
        // as a flag. It does not look at what the word is: "--scene --headless" asks for a scene
        // called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // An empty value would read as "not given" and quietly fall back (to the real data folder, say).
            if (args[i + 1].empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Zero is accepted and runs no frames. When the value is missing, the message below
            // replaces the one value() wrote.
            if (!value(v) || !ToInt(v, o.frames) || o.frames < 0)
                return error = "--frames takes a whole number", std::nullopt;
        } else if (a == "--seed") {
            // The upper bound is the largest 32-bit unsigned number, because main casts the seed
            // to uint32_t.
            if (!value(v) || !ToInt(v, o.seed) || o.seed < 0 || o.seed > 4294967295LL)
                return error = "--seed takes a whole number from 0 to 4294967295", std::nullopt;
        } else if (a == "--fixed-dt") {
            if (!value(v) || !ToDouble(v, o.fixedDt) || o.fixedDt <= 0.0 || o.fixedDt > 1.0)
                return error = "--fixed-dt takes seconds between 0 and 1", std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--input-script") {
            if (!value(o.inputScript)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--screenshot-frame") {
            if (!value(v) || !ToInt(v, o.screenshotFrame) || o.screenshotFrame < 1)
                return error = "--screenshot-frame takes a frame number from 1", std::nullopt;
        } else if (a == "--analytics") {
            if (!value(o.analytics)) return std::nullopt;
            if (o.analytics != "available" && o.analytics != "unavailable" && o.analytics != "failing" &&
                o.analytics != "start-fails" && o.analytics != "never-answers")
                return error =
                           "--analytics takes available, unavailable, failing, start-fails or never-answers",
                       std::nullopt;
        } else if (a == "--rewarded-ads") {
            if (!value(o.rewardedAds)) return std::nullopt;
            if (o.rewardedAds != "complete" && o.rewardedAds != "close" && o.rewardedAds != "fail" &&
                o.rewardedAds != "none" && o.rewardedAds != "silent")
                return error = "--rewarded-ads takes complete, close, fail, none or silent", std::nullopt;
        } else if (a == "--audio-capture") {
            if (!value(o.audioCapture)) return std::nullopt;
        } else if (a == "--quality") {
            if (!value(o.quality)) return std::nullopt;
        } else if (a == "--gl") {
            if (!value(o.gl)) return std::nullopt;
            if (o.gl != "core33" && o.gl != "es3") return error = "--gl takes core33 or es3", std::nullopt;
        } else if (a == "--size") {
            long long w = 0, h = 0;
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "1280x720" gives "1280" and "720". A second x ends up in the
            // height and makes ToInt refuse it.
            const auto x = v.find('x');
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                return error = "--size takes WIDTHxHEIGHT", std::nullopt;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            long long in[4] = {};
            std::size_t start = 0;
            bool ok = true;
            // Each of the first three parts must end at a comma and the fourth must not.
            // "0,44,0,34" gives 0, 44, 0 and 34; "0,44,0" fails at k = 2 for want of a comma, and
            // a fifth number fails at k = 3 because one is left over.
            for (int k = 0; k < 4 && ok; ++k) {
                const std::size_t comma = v.find(',', start);
                if ((k < 3) != (comma != std::string::npos)) ok = false;
                const std::string part = v.substr(start, k < 3 ? comma - start : std::string::npos);
                ok = ok && ToInt(part, in[k]) && in[k] >= 0 && in[k] <= 4096;
                start = comma + 1;
            }
            if (!ok) return error = "--safe-area takes LEFT,TOP,RIGHT,BOTTOM in pixels", std::nullopt;
            o.safeLeft = static_cast<int>(in[0]);
            o.safeTop = static_cast<int>(in[1]);
            o.safeRight = static_cast<int>(in[2]);
            o.safeBottom = static_cast<int>(in[3]);
        } else if (a == "--help" || a == "-h") {
            // Not a message but a marker: main compares the text with "usage" to print the help
            // alone and exit with 0.
            error = "usage";
            return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // The -1 default means no frame was named, so a screenshot without one is taken of the first
    // frame.
    if (!o.screenshot.empty() && o.screenshotFrame < 0) o.screenshotFrame = 1;
    // Frames count from 1 here, so --frames 3 allows screenshot frame 3 and refuses 4. An endless
    // run (-1) has no last frame to compare with.
    if (!o.screenshot.empty() && o.frames >= 0 && o.screenshotFrame > o.frames) {
        error = "--screenshot-frame " + std::to_string(o.screenshotFrame) +
                " comes after the last of --frames " + std::to_string(o.frames);
        return std::nullopt;
    }
    return o;
}

}  // namespace app

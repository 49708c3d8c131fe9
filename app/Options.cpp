/*
 * Fills Options from the command line in two stages. CLI11 first writes most values straight into
 * `out`, applying its ranges, word lists and environment fallbacks. Checks it does not cover
 * follow by hand: a finite step, an exact 64-bit seed, empty values and the network addresses.
 * Whichever stage fails, a message goes to stderr and 2 comes back, with `out` possibly half
 * filled, so its values count only after nullopt.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <system_error>

namespace td {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App app{"Thumb Duel: a two-player duel for one phone lying flat between two players."};
    std::string logLevel = "warning";
    // Read as text and checked below: CLI11 would wrap "-1" or clamp a seed past 64 bits.
    std::string seed;
    app.add_flag("--headless", out.headless, "Run without a window or audio device");
    app.add_option("--scene", out.scene, "Scene to start in (default: the start-up scene)");
    // The range starts at 0, so the default of -1 can only mean that no count was given. An
    // explicit 0 plays no frames headless, but a window run receives the same 0 as without the
    // flag.
    app.add_option("--frames", out.frames, "Stop after N frames (headless default 600)")->check(CLI::Range(int64_t{0}, int64_t{1} << 40));
    auto* dt = app.add_option("--dt", out.dt, "Fixed frame step in seconds")->check(CLI::Range(1e-4, 1.0));
    app.add_option("--seed", seed, "Seed of the random source (0 to 18446744073709551615)");
    app.add_option("--input", out.inputFile, "Scripted touches (JSON)");
    // Only an empty value is refused in this function; MakeBots reads the list itself once the
    // world exists.
    app.add_option("--bots", out.bots, "Seeded bots that play by touch: p1, p2 or p1,p2");
    app.add_option("--screenshot", out.screenshot, "Write the last frame to this PNG file");
    app.add_option("--data-dir", out.dataDir, "Folder of the local store");
    app.add_option("--report", out.report, "Write a JSON report of the run to FILE, or - for standard output");
    app.add_option("--log-level", logLevel, "Lowest level echoed to stderr: info, warning or error")
        ->check(CLI::IsMember({"info", "warning", "error"}));
    app.add_option("--width", out.width, "Window width")->check(CLI::Range(160, 8192));
    app.add_option("--height", out.height, "Window height")->check(CLI::Range(120, 8192));
    app.add_flag("--fullscreen", out.fullscreen, "Start in full screen");
    app.add_option("--seating", out.seating,
                   "How the players sit at the window: auto (side by side when wider than tall), side (side by side) "
                   "or across (as on a phone); default: the last choice (F2 toggles)")
        ->check(CLI::IsMember({"auto", "side", "across"}));
    // Online services: a flag, else its environment variable, else offline.
    app.add_option("--player-name", out.net.displayName, "Display name of the local profile (default: the system account)")
        ->envname("THUMBDUEL_PLAYER_NAME");
    app.add_option("--cloud-dir", out.net.cloudDir, "Folder of the cloud database file, e.g. one two installs share (default: the data folder)")
        ->envname("THUMBDUEL_CLOUD_DIR");
    app.add_option("--cloud-postgres", out.net.cloudPostgres, "PostgreSQL connection string of the cloud database (instead of the file)")
        ->envname("THUMBDUEL_CLOUD_POSTGRES");
    app.add_option("--push-broker", out.net.pushBroker, "MQTT broker for push messages, host[:port] (default: push off)")
        ->envname("THUMBDUEL_PUSH_BROKER");
    app.add_option("--version-url", out.net.versionUrl, "Base address of the version endpoint, ending in /v1 (default: no request)")
        ->envname("THUMBDUEL_VERSION_URL");
    app.add_option("--google-play-url", out.net.googlePlayUrl, "Store page the update popup opens")->envname("THUMBDUEL_GOOGLE_PLAY_URL");
    app.add_option("--app-store-url", out.net.appStoreUrl, "Store page for the other platform")->envname("THUMBDUEL_APP_STORE_URL");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a ParseError, so it has to be caught first, or --help would end as
        // a bad command line with code 2. Here exit prints the help and returns 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "thumbduel: " << e.what() << "\n" << "Run 'thumbduel --help' for the options.\n";
        return 2;
    }
    auto refuse = [](const std::string& message) {
        std::cerr << "thumbduel: " << message << "\n" << "Run 'thumbduel --help' for the options.\n";
        return 2;
    };
    // A range check lets NaN through (it compares false both ways).
    if (!std::isfinite(out.dt) || out.dt < 1e-4 || out.dt > 1.0) return refuse("--dt: a number of seconds from 0.0001 to 1 is needed");
    // Asks whether the flag was given, not whether the text is empty: an empty seed must be
    // refused, not quietly replaced by the default of 1.
    if (app.count("--seed")) {
        uint64_t value = 0;
        // For an unsigned value from_chars accepts no sign or leading space, so "-1" is an error,
        // and 18446744073709551616 is reported as out of range. "12x" reads as 12 without an error
        // but leaves `end` at the x, hence the comparison with the end of the text.
        auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
        if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size())
            return refuse("--seed: a whole number from 0 to 18446744073709551615 is needed, not '" + seed + "'");
        out.seed = value;
    }
    // A flag given with nothing after it would be ignored silently.
    for (const char* flag : {"--scene", "--input", "--bots", "--screenshot", "--data-dir", "--report"})
        if (app.count(flag) && app[flag]->as<std::string>().empty()) return refuse(std::string(flag) + ": an empty value");
    // Empty is the default and means no request. An address taken from the environment variable is
    // checked too, and is refused under the flag's name.
    if (!out.net.versionUrl.empty() && !HttpUrlAllowed(out.net.versionUrl))
        return refuse("--version-url: an http:// or https:// address is needed");
    for (const std::string* url : {&out.net.googlePlayUrl, &out.net.appStoreUrl})
        if (!url->empty() && !HttpUrlAllowed(*url)) return refuse("the store page addresses must be http:// or https:// addresses");
    // Parsed only to test it: `broker` is dropped and `out` keeps the text as given.
    if (BrokerAddress broker; !out.net.pushBroker.empty() && !BrokerAddress::Parse(out.net.pushBroker, broker))
        return refuse("--push-broker: host or host:port (a port from 1 to 65535) is needed");
    // Counted, not compared with the default: a step of 1/60 given by hand must still fix a
    // window's step, which otherwise is passed on as 0.
    out.dtGiven = dt->count() > 0;
    // Runs without the flag too, so the "warning" set at the top of this function is the default
    // that counts.
    LogBook::ParseLevel(logLevel, out.logLevel);
    return std::nullopt;
}

}  // namespace td

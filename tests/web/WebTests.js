// The browser tests of the web build. Each test gets a fresh page (its own
// browser context, so its own localStorage) and throws with the reason it fails.
"use strict";

const { DecodePng, PictureStats } = require("./lib/PngImage");
const { BattleTouches, kStepSeconds } = require("./BattleTouches");

// The site loads in a second or two from 127.0.0.1; a wasm compile on a slow machine takes longer.
const kLoadTimeoutMs = 30000;

function Check(condition, reason) {
    if (!condition) throw new Error(reason);
}

// What a screenshot must show to count as a game drawn, not a blank or broken canvas.
const kPictureRules = [
    { what: "distinct colours", test: (s) => s.colours >= 12, shown: (s) => `${s.colours} colours` },
    { what: "no colour filling 90 % of it", test: (s) => s.commonestShare < 0.9, shown: (s) => `commonest colour ${(s.commonestShare * 100).toFixed(1)} %` },
    { what: "not (nearly) all black", test: (s) => s.darkShare < 0.9, shown: (s) => `${(s.darkShare * 100).toFixed(1)} % black` },
    { what: "the two halves differ", test: (s) => s.halvesDifference > 1, shown: (s) => `halves differ by ${s.halvesDifference.toFixed(2)}` },
];

// The reasons a picture is not a game, empty when it is one.
function PictureFaults(stats) {
    return kPictureRules.filter((rule) => !rule.test(stats)).map((rule) => `${rule.what} (${rule.shown(stats)})`);
}

async function OpenRunning(page, url) {
    await page.Navigate(url);
    await page.WaitUntilRunning(kLoadTimeoutMs);
}

// The page loads, shows its progress, draws a first frame of the battle that looks like a game.
async function PageLoadsAndDrawsBattle(page, site) {
    // About a second for the whole download: the data file's progress shows on the way.
    await page.ThrottleDownload(2 << 20);
    await OpenRunning(page, `${site}?scene=BattleScene&seed=5`);
    const seen = await page.Evaluate("window.__thumbDuelSeen && window.ThumbDuel === window.__thumbDuelRecorder ? window.__thumbDuelSeen : null");
    Check(seen, "the page replaced window.ThumbDuel instead of adding to it");
    Check(seen.states[0] === "loading" && seen.states.includes("running"), `states went ${seen.states.join(" > ")}`);
    const numbers = seen.progress.filter((p) => typeof p === "number");
    Check(numbers.length >= 2 && numbers.every((p) => p >= 0 && p <= 1), `progress values ${JSON.stringify(seen.progress)}`);
    Check(Math.max(...numbers) === 1, `progress never reached 1 (${JSON.stringify(seen.progress)})`);
    Check(numbers.some((p) => p > 0 && p < 1), `no progress shown between 0 and 1 (${JSON.stringify(seen.progress)})`);
    const first = await page.Evaluate("({ frames: ThumbDuel.frames, firstFrameMs: ThumbDuel.firstFrameMs })");
    Check(first.frames >= 1 && first.firstFrameMs > 0, `frames ${first.frames}, firstFrameMs ${first.firstFrameMs}`);

    // The canvas fills the phone's screen at its full density.
    const canvas = await page.Evaluate(`(() => { const c = document.getElementById("canvas"); const b = c.getBoundingClientRect();
        return { width: c.width, height: c.height, cssWidth: b.width, cssHeight: b.height }; })()`);
    const { phone } = page;
    Check(canvas.cssWidth === phone.width && canvas.cssHeight === phone.height, `the canvas covers ${canvas.cssWidth}x${canvas.cssHeight} css px of ${phone.width}x${phone.height}`);
    Check(canvas.width === phone.width * phone.deviceScaleFactor && canvas.height === phone.height * phone.deviceScaleFactor,
        `the canvas draws ${canvas.width}x${canvas.height} pixels`);

    // A few frames in: the arena, both players and the ready-up pads are up.
    await page.WaitForFrame(first.frames + 30, 30000);
    const picture = DecodePng(await page.Screenshot());
    Check(picture.width === phone.width * phone.deviceScaleFactor && picture.height === phone.height * phone.deviceScaleFactor,
        `screenshot is ${picture.width}x${picture.height}`);
    const stats = PictureStats(picture);
    const faults = PictureFaults(stats);
    Check(faults.length === 0, `the screenshot is no game: ${faults.join("; ")}`);
    return `first frame at ${first.firstFrameMs.toFixed(0)} ms (${numbers.length} progress steps); ${stats.colours} colours, halves differ by ${stats.halvesDifference.toFixed(1)}`;
}

// Without a scene, the start-up scene leads to the main menu.
async function StartsAtMainMenu(page, site) {
    await OpenRunning(page, site);
    await page.WaitFor(`ThumbDuel.report().activeScene === "MainMenu"`, 20000, "the main menu showing");
}

// Plays the touch sequence, each frame's events once the page has drawn that many
// frames. Each DevTools touch event lists the points it changes: the fingers that
// land (all of a frame's in one event, so two thumbs land together), move or lift.
async function PlayTouches(page, events, stopWhen) {
    const byFrame = new Map();
    for (const e of events) {
        if (!byFrame.has(e.frame)) byFrame.set(e.frame, []);
        byFrame.get(e.frame).push(e);
    }
    const down = new Map();
    const kTypes = [["began", "touchStart"], ["moved", "touchMove"], ["stationary", "touchMove"], ["ended", "touchEnd"], ["cancelled", "touchCancel"]];
    let checked = 0;
    for (const [frame, group] of [...byFrame.entries()].sort((a, b) => a[0] - b[0])) {
        await page.WaitForFrame(frame, 20000);
        for (const [phase, type] of kTypes) {
            const points = group.filter((e) => e.phase === phase).map(({ id, x, y }) => ({ id, x, y }));
            if (!points.length) continue;
            for (const p of points) {
                if (phase === "ended" || phase === "cancelled") down.delete(p.id);
                else down.set(p.id, p);
            }
            await page.Touch(type, points);
        }
        if (frame - checked >= 50) {
            checked = frame;
            if (await stopWhen()) break;
        }
    }
    // A sequence cut short lifts what it still holds.
    if (down.size) await page.Touch("touchEnd", [...down.values()]);
}

// Both players' touches, two thumbs of one player at once, to a knock-out.
async function TouchesPlayBattleToKnockOut(page, site) {
    await OpenRunning(page, `${site}?scene=BattleScene&seed=5&dt=${kStepSeconds}`);
    const knockedOut = () => page.Evaluate("(ThumbDuel.report().counters || {}).knockOuts >= 1");
    await PlayTouches(page, BattleTouches(), knockedOut);
    const report = await page.Evaluate("ThumbDuel.report()");
    const c = report.counters || {};
    const first = ((report.match || {}).rounds || [])[0] || {};
    Check(c.shotsFired >= 5, `player one's taps fired ${c.shotsFired || 0} shots`);
    Check(c.reflections >= 1, `player two's shields sent back ${c.reflections || 0} shots`);
    Check(c.knockOuts >= 1, `no knock-out by frame ${report.frames} (counters ${JSON.stringify(c)})`);
    // Player one's shots come back off the shield stronger: player two scores. A
    // mapping that swapped the halves would have player one score instead.
    Check(first.ending === "knockout" && first.scorer === "P2", `round 1 ended ${JSON.stringify(first)}, not a knock-out scored by P2`);
    return `knock-out by ${first.scorer} at frame ${report.frames}: ${c.shotsFired} shots, ${c.reflections} sent back, ${c.hits || 0} hits`;
}

// The page's bots (as the desktop's --bots) ready up and trade shots until one lands.
async function BotsPlayBattle(page, site) {
    await OpenRunning(page, `${site}?scene=BattleScene&bots=p1,p2&seed=5&dt=${kStepSeconds}`);
    await page.WaitFor("(ThumbDuel.report().counters || {}).hits >= 1", 60000, "a bot's shot landing");
    const report = await page.Evaluate("ThumbDuel.report()");
    Check((report.gameState || {}).readiedUp === true, `the bots did not ready up (gameState ${JSON.stringify(report.gameState)})`);
    return `first hit by frame ${report.frames}: ${report.counters.shotsFired} shots`;
}

// The page losing its focus (another app, a locked screen) pauses a battle in play as
// a phone's going to the background does, until the players resume it on the pause
// screen's pads. (Touches, not bots: the bots' own taps would resume it.)
async function LosingFocusPausesTheBattle(page, site) {
    await OpenRunning(page, `${site}?scene=BattleScene&seed=5&dt=${kStepSeconds}`);
    const inPlay = () => page.Evaluate("(ThumbDuel.report().counters || {}).shotsFired >= 1");
    await PlayTouches(page, BattleTouches(), inPlay);
    Check((await page.Evaluate("ThumbDuel.report()")).gameState.isPaused === false, "the battle was paused before the focus went");
    await page.Evaluate("window.dispatchEvent(new FocusEvent('blur')), true");
    await page.WaitFor("ThumbDuel.report().gameState.isPaused === true", 10000, "the pause after the focus went");
    const paused = await page.Evaluate("ThumbDuel.report()");
    // Six seconds of the game's time at the fixed step.
    await page.WaitForFrame(paused.frames + 120, 30000);
    const later = await page.Evaluate("ThumbDuel.report()");
    Check(later.gameState.isPaused === true, "the battle resumed by itself");
    return `paused at ${paused.simulatedSeconds.toFixed(1)} s of play, still paused ${later.frames - paused.frames} frames later`;
}

const kStoreKey = "thumbduel.store";

// The stored values after a flush: {format, values} parsed from localStorage.
async function FlushAndRead(page) {
    Check(await page.Evaluate("ThumbDuel.flush()") === true, "ThumbDuel.flush() did not report a write");
    const text = await page.Evaluate(`localStorage.getItem(${JSON.stringify(kStoreKey)})`);
    Check(typeof text === "string", `nothing under localStorage "${kStoreKey}" after a flush`);
    let stored;
    try {
        stored = JSON.parse(text);
    } catch (e) {
        throw new Error(`the stored text is no JSON: ${e.message}`);
    }
    Check(stored && typeof stored.values === "object" && stored.values !== null, `the stored JSON has no values object: ${text.slice(0, 120)}`);
    return stored;
}

// The main menu's Loadout button: the middle of the cross of mode buttons, 162 px
// above the bottom edge of a 1080 x 1920 screen.
const kLoadoutButton = { x: 540, y: 162 };
const kUnlockKey = /Unlocked_\d+$/;

// A tap on Loadout opens the loadout screen, which writes the unlock states of
// every item; they and the player's id (made once) are still there after a reload
// into the main menu, which writes neither: the game read back what it saved.
async function StoreSurvivesReload(page, site) {
    const url = `${site}?dt=0.05`;
    await OpenRunning(page, url);
    await page.WaitFor(`ThumbDuel.report().activeScene === "MainMenu"`, 20000, "the main menu showing");
    const fresh = await FlushAndRead(page);
    Check(!Object.keys(fresh.values).some((k) => kUnlockKey.test(k)), "unlock states stored before the loadout screen was opened");

    const frame = await page.Evaluate("ThumbDuel.frames");
    await PlayTouches(page, [
        { frame: frame + 1, id: 1, ...kLoadoutButton, phase: "began" },
        { frame: frame + 3, id: 1, ...kLoadoutButton, phase: "ended" },
    ], async () => false);
    await page.WaitFor(`ThumbDuel.report().activeScene === "Play Menu"`, 30000, "the loadout screen after a tap on Loadout");
    // The screen writes them as its objects start, a frame or a few after it is active.
    const unlocksOf = (stored) => Object.keys(stored.values).filter((k) => kUnlockKey.test(k));
    let before = await FlushAndRead(page);
    for (const end = Date.now() + 5000; !unlocksOf(before).length && Date.now() < end; before = await FlushAndRead(page))
        await page.WaitForFrame((await page.Evaluate("ThumbDuel.frames")) + 1, 5000);
    const unlocks = unlocksOf(before);
    Check(unlocks.length >= 6, `the loadout screen stored ${unlocks.length} unlock states`);
    const id = before.values.OnlinePlayerId;
    Check(typeof id === "string" && id.length > 0, `no player id stored (keys: ${Object.keys(before.values).slice(0, 8).join(", ")})`);

    await page.Evaluate("window.__beforeReload = true");
    await page.Reload();
    await page.WaitFor("!window.__beforeReload", 20000, "the reloaded page");
    await page.WaitUntilRunning(kLoadTimeoutMs);
    await page.WaitFor(`ThumbDuel.report().activeScene === "MainMenu"`, 20000, "the main menu showing after the reload");
    const after = await FlushAndRead(page);
    Check(after.values.OnlinePlayerId === id, `player id ${id} became ${after.values.OnlinePlayerId} after the reload`);
    const lost = Object.keys(before.values).filter((k) => JSON.stringify(after.values[k]) !== JSON.stringify(before.values[k]));
    Check(lost.length === 0, `changed or lost after the reload: ${lost.slice(0, 8).join(", ")}`);
    return `${Object.keys(before.values).length} stored values kept (${unlocks.length} unlock states)`;
}

const kTests = [
    { name: "PageLoadsAndDrawsBattle", run: PageLoadsAndDrawsBattle, timeoutMs: 90000 },
    { name: "StartsAtMainMenu", run: StartsAtMainMenu, timeoutMs: 60000 },
    { name: "TouchesPlayBattleToKnockOut", run: TouchesPlayBattleToKnockOut, timeoutMs: 100000 },
    { name: "StoreSurvivesReload", run: StoreSurvivesReload, timeoutMs: 90000 },
    { name: "BotsPlayBattle", run: BotsPlayBattle, timeoutMs: 70000 },
    { name: "LosingFocusPausesTheBattle", run: LosingFocusPausesTheBattle, timeoutMs: 90000 },
];

module.exports = { kTests, PictureFaults, PlayTouches };

// The touch sequence of the browser's battle test: both players ready up, player
// one shoots at player two's lane, player two answers with two-thumb shields that
// send shots back, until a knock-out. Points are the game's screen pixels of a
// 1080 x 1920 phone with y counted from the bottom (player one's half below 960).
// Run alone it prints the sequence as a script for the native headless build:
//   node tests/web/BattleTouches.js > /tmp/battle.json
//   build/thumbduel --headless --scene BattleScene --seed 5 --dt 0.05 --frames 510 --input /tmp/battle.json --report -
"use strict";

const kScreenWidth = 1080;
const kScreenHeight = 1920;

// The ready pads sit under each player's right thumb (a quarter in from the side).
const kReadyP1 = [810, 480];
const kReadyP2 = [270, 1440];

// A tap is shorter than the hold that starts a charge (0.25 s): two frames at 20 fps.
const kTapFrames = 2;

// Frames are counted at the step the browser test runs with (see kStepSeconds).
const kStepSeconds = 0.05;

function Tap(events, frame, id, [x, y]) {
    events.push({ frame, id, x, y, phase: "began" });
    events.push({ frame: frame + kTapFrames, id, x, y, phase: "ended" });
}

// Both thumbs land in one frame (one touchstart with two changed points in a browser).
function Shield(events, frame, firstId, y) {
    events.push({ frame, id: firstId, x: 300, y, phase: "began" });
    events.push({ frame, id: firstId + 1, x: 780, y, phase: "began" });
    events.push({ frame: frame + 3, id: firstId, x: 300, y, phase: "ended" });
    events.push({ frame: frame + 3, id: firstId + 1, x: 780, y, phase: "ended" });
}

// The whole sequence, sorted by frame (ties keep their order).
function BattleTouches() {
    const events = [];
    Tap(events, 10, 1, kReadyP1);
    Tap(events, 12, 2, kReadyP2);
    let id = 10;
    for (let f = 100; f < 1400; f += 8) Tap(events, f, id++, [700, 300]);
    for (let f = 104; f < 1400; f += 16) {
        Shield(events, f, id, 1500);
        id += 2;
    }
    return events.sort((a, b) => a.frame - b.frame);
}

module.exports = { BattleTouches, kScreenWidth, kScreenHeight, kStepSeconds };

if (require.main === module) process.stdout.write(JSON.stringify(BattleTouches(), null, 0) + "\n");

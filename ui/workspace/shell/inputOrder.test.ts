// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { keepInputInOrder, lostKeysAfterMs } from "./inputOrder";

// A page with two fields and an action button, driven as WebKit hands it events: each key to the
// field focused when it comes, its text into the field focused after its keydown; a mousedown
// that is not prevented focuses what it hit. Where each key's text landed, and when the button
// acted, is what the user would see.

const places = { text: [10, 10], password: [10, 50], go: [10, 90], blank: [10, 130] } as const;
type Place = keyof typeof places;

let stop: () => void;
let landed: string[];
let acted: number[];
let keysSent: number;

const element = (place: Place) => document.getElementById(place)!;
const shellCall = (keys: number, place: Place) =>
  window.harborShell!.inputPress!(keys, places[place][0] + 0.4, places[place][1] + 0.4);

/** The next key typed, as WebKit hands it to the page. */
function key(name = `k${keysSent + 1}`) {
  keysSent += 1;
  const target = document.activeElement ?? document.body;
  const handled = !target.dispatchEvent(
    new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }),
  );
  if (!handled) landed.push(`${name}>${document.activeElement?.id || "none"}`);
}

function mouse(type: string, place: Place): boolean {
  const [clientX, clientY] = places[place];
  return element(place).dispatchEvent(
    new MouseEvent(type, { clientX, clientY, bubbles: true, cancelable: true }),
  );
}

// WebKit hands a disabled button pointer events, and no mouse events.
const disabled = (place: Place) => element(place).matches(":disabled");

/**
 * A press as WebKit hands it to the page, with its default: the focus to what takes it there, or
 * away from the focused field. False where that was cancelled.
 */
function mousedown(place: Place): boolean {
  if (!mouse("pointerdown", place)) return false;
  if (!disabled(place) && !mouse("mousedown", place)) return false;
  const focused = element(place).closest("input:enabled, button:enabled") as HTMLElement | null;
  if (focused) focused.focus();
  else (document.activeElement as HTMLElement | null)?.blur();
  return true;
}

/** The release of a press, with the click WebKit makes of it. */
function release(place: Place) {
  mouse("pointerup", place);
  if (disabled(place)) return;
  mouse("mouseup", place);
  mouse("click", place);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
  document.body.innerHTML = `
    <input id="text"><input id="password" type="password"><button id="go">Go</button>
    <p id="blank">text</p>`;
  landed = [];
  acted = [];
  keysSent = 0;
  element("go").addEventListener("click", () => acted.push(keysSent));
  stop = keepInputInOrder(window, {
    fromUser: () => true,
    elementAt: (x, y) => {
      const place = (Object.keys(places) as Place[]).find(
        (each) => Math.abs(places[each][0] - x) <= 1 && Math.abs(places[each][1] - y) <= 1,
      );
      return place === undefined ? null : element(place);
    },
  });
  element("text").focus();
});

afterEach(() => {
  stop();
  vi.useRealTimers();
});

describe("a press and the keys typed around it", () => {
  // Each case: the order in which the page gets the shell's call, the press's mousedown, the keys
  // typed before the press (k1 to k3) and after it (k4, k5), and the timers between them.
  const cases: { name: string; steps: (() => void | Promise<unknown>)[] }[] = [
    {
      name: "in order",
      steps: [key, key, key, () => shellCall(3, "password"), () => mousedown("password"), key, key],
    },
    {
      name: "the press overtakes keys before it",
      steps: [
        key,
        () => shellCall(3, "password"),
        () => mousedown("password"),
        key,
        key,
        () => vi.advanceTimersByTimeAsync(0),
        key,
        key,
      ],
    },
    {
      name: "the press overtakes keys, and the key after them comes before any timer",
      steps: [key, () => shellCall(3, "password"), () => mousedown("password"), key, key, key, key],
    },
    {
      name: "keys after the press overtake its mousedown",
      steps: [key, key, key, () => shellCall(3, "password"), key, key, () => mousedown("password")],
    },
    {
      name: "the shell's call comes after keys, before the ones before the press",
      steps: [key, () => shellCall(3, "password"), key, key, key, () => mousedown("password"), key],
    },
  ];

  it.each(cases)("lands each key where it was typed: $name", async ({ steps }) => {
    for (const step of steps) await step();
    expect(landed).toEqual(["k1>text", "k2>text", "k3>text", "k4>password", "k5>password"]);
    expect(document.activeElement).toBe(element("password"));
  });

  it("hands a key overtaking a press's focus to its new field, keydown and all", () => {
    const seen: string[] = [];
    element("password").addEventListener("keydown", (event) => {
      seen.push(event.key);
      event.preventDefault();
    });
    key();
    shellCall(2, "password");
    mousedown("password");
    key();
    key("Enter");
    expect(seen).toEqual(["Enter"]);
    expect(landed).toEqual(["k1>text", "k2>text"]);
  });

  it("keeps the caret of a field that took keys typed after the press", () => {
    key();
    shellCall(1, "password");
    key();
    expect(mousedown("password")).toBe(false);
    shellCall(2, "password");
    expect(mousedown("password")).toBe(true);
  });
});

describe("a click on a button", () => {
  it("acts once, after every key typed before it", async () => {
    element("password").focus();
    key();
    shellCall(3, "go");
    mousedown("go");
    release("go");
    expect(acted).toEqual([]);
    key();
    key();
    expect(acted).toEqual([]);
    await vi.advanceTimersByTimeAsync(0);
    expect(acted).toEqual([3]);
    expect(landed).toEqual(["k1>password", "k2>password", "k3>password"]);
    expect(document.activeElement).toBe(element("go"));
  });

  it("disabled until the keys before it are in, acts once they have enabled it", async () => {
    const go = element("go") as HTMLButtonElement;
    go.disabled = true;
    element("password").addEventListener("keydown", () => (go.disabled = false));
    element("password").focus();
    shellCall(2, "go");
    mousedown("go");
    release("go");
    key();
    key();
    await vi.advanceTimersByTimeAsync(0);
    expect(acted).toEqual([2]);
    expect(landed).toEqual(["k1>password", "k2>password"]);
  });

  it("pressed and released on different places clicks neither", async () => {
    element("password").focus();
    shellCall(1, "go");
    mousedown("go");
    release("text");
    key();
    await vi.advanceTimersByTimeAsync(0);
    expect(acted).toEqual([]);
    expect(document.activeElement).toBe(element("go"));
  });

  it("released after its keys came acts as WebKit's own click", () => {
    shellCall(1, "go");
    mousedown("go");
    key();
    key();
    release("go");
    expect(acted).toEqual([2]);
  });
});

describe("presses the page cannot order", () => {
  it("act without waiting when no call came for them", () => {
    expect(mousedown("password")).toBe(true);
    key();
    shellCall(0, "blank");
    expect(mousedown("go")).toBe(true);
  });

  it("act once no key has come for a while, for keys that never come", async () => {
    element("password").focus();
    shellCall(5, "go");
    mousedown("go");
    release("go");
    await vi.advanceTimersByTimeAsync(lostKeysAfterMs / 2);
    key();
    await vi.advanceTimersByTimeAsync(lostKeysAfterMs - 1);
    expect(acted).toEqual([]);
    await vi.advanceTimersByTimeAsync(lostKeysAfterMs);
    expect(acted).toEqual([1]);

    // The keys lost are taken as come: the next press after one more key is in order.
    key();
    shellCall(6, "go");
    mousedown("go");
    release("go");
    expect(acted).toEqual([1, 2]);
  });

  it("on nothing focusable, take the focus away only when they act", async () => {
    shellCall(0, "blank");
    expect(document.activeElement).toBe(element("text"));
    mousedown("blank");
    element("text").focus();
    shellCall(1, "blank");
    mousedown("blank");
    key();
    await vi.advanceTimersByTimeAsync(0);
    expect(landed).toEqual(["k1>text"]);
    expect(document.activeElement).toBe(document.body);
  });
});

// Keys and pointer presses reach the page in the order they were made, in the window.
//
// WebKit hands the page keys and presses on two queues of its own, and sends each queue's next
// event only once the page has taken the one before. While the page is behind, a press can so
// overtake keys typed before it: its mousedown moves the focus, and those keys land in the field
// clicked; a click on an action button acts before the last keys of the password are in. A key
// typed just after a press can overtake it the other way.
//
// The shell sees every event in the order it was made. As each press happens, and before WebKit
// hands the page the press, it calls `inputPress(keys, x, y)`: how many keys it handed the page
// before the press, and where the press is. The page counts the keys it takes and gives each
// press its effects exactly between the key before it and the key after it:
// - its focus as soon as every key before it is in: at the call, or once the last of those keys
//   has been taken, before the next one (a field under the press takes the keys typed after it);
// - a press that comes before those keys is held, with its release, and given once they are in:
//   its focus, then the click its release made. Pointer events come for a disabled button too,
//   which mouse events skip: a click on an action button whose password is still coming acts once
//   the button is enabled by it.
// Where no call comes (a plain browser, or input WebKit's automation makes), nothing is held.
import { answerShellCalls } from "./protocol";

/** How long a press waits for keys that never come before it acts anyway. */
export const lostKeysAfterMs = 2_000;

/** What a press still owes the page. */
interface Press {
  /** Keys the shell handed the page before the press. */
  readonly keys: number;
  readonly x: number;
  readonly y: number;
  /** Whether its focus was given, and how many keys the page had taken then. */
  focusedAtKeys?: number;
  /** Its pointerdown, once that came; `held` while its effects wait for keys. */
  down?: {
    readonly target: EventTarget | null;
    readonly primary: boolean;
    held: boolean;
    /** Where it was released, while held. */
    up?: EventTarget | null;
  };
}

export interface InputOrderOptions {
  /** The element under a point of the page; the document's own by default. */
  readonly elementAt?: (x: number, y: number) => Element | null;
  /** Whether an event is the user's, not a script's. */
  readonly fromUser?: (event: Event) => boolean;
}

const focusable =
  "input, textarea, select, button, a[href], [tabindex], [contenteditable=''], [contenteditable='true']";

// Inputs whose caret a script may place; a press gives them the caret, never a selection of all.
const withCaret = new Set(["text", "password", "search", "url", "tel", "email"]);

// A press matches the shell's call at its point; WebKit hands the page whole pixels.
const samePoint = (press: Press, event: MouseEvent) =>
  Math.abs(press.x - event.clientX) <= 1 && Math.abs(press.y - event.clientY) <= 1;

// Presses whose pointerdown never comes (a press on a scroll bar) are forgotten after this many.
const rememberedPresses = 32;

/** The nearest element holding both, as the one WebKit clicks after a press and its release. */
function sharedAncestor(down: EventTarget | null, up: EventTarget | null): Element | null {
  if (!(down instanceof Element) || !(up instanceof Node)) return null;
  let element: Element | null = down;
  while (element !== null && !element.contains(up)) element = element.parentElement;
  return element;
}

/** Keeps the page's keys and presses in their order; returns what stops it. */
export function keepInputInOrder(win: Window = window, options: InputOrderOptions = {}) {
  const doc = win.document;
  const elementAt = options.elementAt ?? ((x, y) => doc.elementFromPoint(x, y));
  const fromUser = options.fromUser ?? ((event: Event) => event.isTrusted);
  let keysTaken = 0;
  let lastKeyAt = win.performance.now();
  const presses: Press[] = [];
  // Keydowns this handed on to a newly focused field: each is a key already counted.
  const handedOn = new WeakSet<Event>();
  let settleTimer: number | undefined;
  let lostKeysTimer: number | undefined;

  /** Moves the focus as a press on `target` does; `blur` where nothing there takes the focus. */
  const focusFrom = (target: EventTarget | null, blur: boolean) => {
    const element = target instanceof Element ? target.closest(focusable) : null;
    if (element instanceof HTMLElement && !element.matches(":disabled")) {
      if (doc.activeElement === element) return;
      element.focus({ preventScroll: true });
      if (
        element instanceof HTMLTextAreaElement ||
        (element instanceof HTMLInputElement && withCaret.has(element.type))
      ) {
        element.setSelectionRange(element.value.length, element.value.length);
      }
    } else if (blur && doc.activeElement instanceof HTMLElement) {
      doc.activeElement.blur();
    }
  };

  /** Gives a press its effects that are due, once every key before it is in (or `force`). */
  const settle = (force = false) => {
    for (const press of presses) {
      if (press.focusedAtKeys !== undefined) continue;
      if (!force && press.keys > keysTaken) break;
      // Keys that never came are counted as come, so that one lost key (typed before this page
      // listened, say) holds no later press.
      keysTaken = Math.max(keysTaken, press.keys);
      press.focusedAtKeys = keysTaken;
      const { down } = press;
      if (down?.held) {
        down.held = false;
        focusFrom(down.target, true);
        const clicked =
          down.primary && down.up !== undefined && sharedAncestor(down.target, down.up);
        if (clicked instanceof HTMLElement) clicked.click();
      } else if (down === undefined) {
        focusFrom(elementAt(press.x, press.y), false);
      }
    }
    // Done with: its focus given and its pointerdown come.
    while (presses[0]?.focusedAtKeys !== undefined && presses[0].down !== undefined) {
      presses.shift();
    }
    watchForLostKeys();
  };

  // A key the shell counted that the page never takes would hold a press for ever.
  const watchForLostKeys = () => {
    const waiting = presses.some((press) => press.focusedAtKeys === undefined);
    if (!waiting || lostKeysTimer !== undefined) return;
    lostKeysTimer = win.setTimeout(() => {
      lostKeysTimer = undefined;
      const quiet = win.performance.now() - lastKeyAt;
      if (quiet >= lostKeysAfterMs) settle(true);
      else watchForLostKeys();
    }, lostKeysAfterMs);
  };

  const inputPress = (keys: number, x: number, y: number) => {
    presses.push({ keys, x, y });
    if (presses.length > rememberedPresses) presses.shift();
    settle();
  };

  const keyDown = (event: KeyboardEvent) => {
    if (!fromUser(event) || handedOn.has(event)) return;
    // Presses due after the key before this one act before this one. WebKit takes the key's text
    // into the field focused after its keydown; the keydown itself goes there too.
    const focused = doc.activeElement;
    settle();
    if (doc.activeElement !== focused && event.target === focused) {
      event.stopImmediatePropagation();
      const moved = new KeyboardEvent(event.type, event);
      handedOn.add(moved);
      if (!(doc.activeElement ?? doc.body).dispatchEvent(moved)) event.preventDefault();
    }
    keysTaken += 1;
    lastKeyAt = win.performance.now();
    // Presses due after this key act once it has been taken, or at the next event, if sooner.
    if (presses.some((press) => press.focusedAtKeys === undefined && press.keys <= keysTaken)) {
      win.clearTimeout(settleTimer);
      settleTimer = win.setTimeout(() => settle());
    }
  };

  // The press whose pointer events come now: a press's mouse events follow its pointer events.
  let current: Press | undefined;

  const pointerDown = (event: MouseEvent) => {
    if (!fromUser(event)) return;
    settle();
    current = presses.find((each) => each.down === undefined && samePoint(each, event));
    if (current === undefined) return;
    const held = current.focusedAtKeys === undefined;
    current.down = { target: event.target, primary: event.button === 0, held };
    // Cancelled, WebKit moves no focus for it, not even away from a field when the press is on a
    // disabled button, for which no mousedown comes.
    if (held) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
    settle();
  };

  const mouseDown = (event: MouseEvent) => {
    if (!fromUser(event) || current?.down === undefined) return;
    // Held, or keys typed after the press are in its field already: the press must not move the
    // focus or the caret under them.
    if (current.down.held || keysTaken > current.focusedAtKeys!) event.preventDefault();
    if (current.down.held) event.stopImmediatePropagation();
  };

  // The rest of a held press waits with it; the click its release makes is given with its focus.
  const restOfPress = (event: MouseEvent) => {
    if (!fromUser(event) || !current?.down?.held) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.type === "pointerup") current.down.up = event.target;
  };

  const listeners = [
    ["keydown", keyDown],
    ["pointerdown", pointerDown],
    ["mousedown", mouseDown],
    ...["pointerup", "mouseup", "click", "auxclick", "dblclick"].map(
      (type) => [type, restOfPress] as const,
    ),
  ] as const;
  for (const [type, listener] of listeners) {
    win.addEventListener(type, listener as EventListener, { capture: true });
  }
  const stopAnswering = answerShellCalls({ inputPress }, win);
  return () => {
    stopAnswering();
    win.clearTimeout(settleTimer);
    win.clearTimeout(lostKeysTimer);
    for (const [type, listener] of listeners) {
      win.removeEventListener(type, listener as EventListener, { capture: true });
    }
  };
}

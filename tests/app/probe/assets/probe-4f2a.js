// Probe page for the window tests: checks what the real pages rely on and hands the findings to
// the shell as a download, the only way a page reaches it.

const encoder = new TextEncoder();

function save(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = name;
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  // Withdrawn at once, as the real page does: the download must not depend on it.
  URL.revokeObjectURL(url);
}

async function cryptoFindings() {
  const digest = await crypto.subtle.digest("SHA-256", encoder.encode("abc"));
  const base = await crypto.subtle.importKey("raw", encoder.encode("password"), "PBKDF2", false, [
    "deriveKey",
  ]);
  const key = await crypto.subtle.deriveKey(
    {
      name: "PBKDF2",
      salt: crypto.getRandomValues(new Uint8Array(16)),
      iterations: 1000,
      hash: "SHA-256",
    },
    base,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const sealed = await crypto.subtle.encrypt(
    { name: "AES-GCM", iv },
    key,
    encoder.encode("harbor"),
  );
  const opened = await crypto.subtle.decrypt({ name: "AES-GCM", iv }, key, sealed);
  return {
    sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, "0")).join(""),
    aesRoundTrip: new TextDecoder().decode(opened),
  };
}

async function privacyFindings() {
  const response = await fetch("/privacy?x=1");
  const text = await response.text();
  return {
    status: response.status,
    type: response.headers.get("content-type"),
    allowOrigin: response.headers.get("access-control-allow-origin"),
    title: /<title>(.*)<\/title>/.exec(text)?.[1] ?? null,
  };
}

// What the file chooser hands the page, and what the shell tells of it by its name and size,
// reported as a download.
async function shellChoice(file) {
  const response = await fetch("/native/chosen", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name: file.name, size: file.size }),
  });
  const answer = response.ok ? await response.json() : {};
  return {
    status: response.status,
    members: Object.keys(answer).sort(),
    handle: /^[0-9a-f]{32}$/.test(answer.handle),
    type: answer.type,
  };
}

document.getElementById("picked").addEventListener("change", async (event) => {
  const files = await Promise.all(
    [...event.target.files].map(async (file) => ({
      name: file.name,
      text: await file.text(),
      shell: await shellChoice(file),
    })),
  );
  save("picked.json", JSON.stringify(files));
});

const report = {
  origin: location.origin,
  address: location.href,
  secureContext: window.isSecureContext,
};
try {
  Object.assign(report, await cryptoFindings());
} catch (error) {
  report.cryptoError = String(error);
}
report.runs = Number(localStorage.getItem("probe_runs") ?? "0") + 1;
localStorage.setItem("probe_runs", String(report.runs));
report.privacy = await privacyFindings();
// Module scripts do not wait for the style sheet; the load event does.
if (document.readyState !== "complete") {
  await new Promise((resolve) => window.addEventListener("load", resolve, { once: true }));
}
report.bodyBackground = getComputedStyle(document.body).backgroundColor;

// One download at a time: a second anchor click in the same moment replaces the first.
save("../escape-attempt.txt", "this name must not choose the folder");
await new Promise((resolve) => setTimeout(resolve, 500));
save("probe-report.json", JSON.stringify(report));
document.getElementById("root").textContent = "probe done";

// The window tests press F9 after keys whose effect they look for: the sentinel turns red once
// the page has taken every key before it.
window.addEventListener("keydown", (event) => {
  if (event.key === "F9") document.getElementById("sentinel").style.background = "rgb(255, 0, 0)";
});

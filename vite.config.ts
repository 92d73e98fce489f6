import { resolve } from "node:path";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { createServer, type Plugin } from "vite";
import { defineConfig } from "vitest/config";

const uiRoot = resolve(import.meta.dirname, "ui");

/**
 * The pages' content security policy holds for the built pages only: the development server
 * adds inline scripts and styles of its own (fast refresh, style injection) that it would block.
 */
function policyLeftToTheBuild(): Plugin {
  return {
    name: "policy-left-to-the-build",
    apply: "serve",
    transformIndexHtml: (html) =>
      html.replace(/<meta\s+http-equiv="Content-Security-Policy"[^>]*>\s*/, ""),
  };
}

/**
 * The built entry page carries the workspace's first frame, rendered here from the page's own
 * components, so that it is painted before the script has run. The privacy page is static already.
 */
function firstFrameInEntryPage(): Plugin {
  const emptyRoot = '<div id="root"></div>';
  return {
    name: "first-frame-in-entry-page",
    apply: "build",
    async transformIndexHtml(html, context) {
      if (!context.path.endsWith("/index.html")) return html;
      if (!html.includes(emptyRoot)) throw new Error(`the entry page has no ${emptyRoot}`);
      const renderer = await createServer({
        configFile: false,
        root: uiRoot,
        logLevel: "error",
        appType: "custom",
        server: { middlewareMode: true, ws: false },
      });
      try {
        const { renderFirstFrame } = (await renderer.ssrLoadModule("/firstFrame.tsx")) as {
          renderFirstFrame: () => string;
        };
        return html.replace(emptyRoot, `<div id="root">${renderFirstFrame()}</div>`);
      } finally {
        await renderer.close();
      }
    },
  };
}

/**
 * Every face keeps its WOFF2 source alone: the window's engine and Chromium read WOFF2, and the
 * WOFF fallback the font packages list beside it would be bundled for nothing. `src` is a
 * descriptor of @font-face only.
 */
const woff2Only = {
  postcssPlugin: "woff2-only",
  Declaration: {
    src(declaration: { value: string }) {
      declaration.value = declaration.value
        .split(/,(?=\s*url\()/)
        .filter((source) => /format\(\s*["']?woff2["']?\s*\)/.test(source))
        .join(",");
    },
  },
};

export default defineConfig({
  root: uiRoot,
  base: "/",
  plugins: [react(), tailwindcss(), policyLeftToTheBuild(), firstFrameInEntryPage()],
  // Vite runs these after inlining @imports and before it bundles the files that url() names.
  css: { postcss: { plugins: [woff2Only] } },
  build: {
    outDir: resolve(import.meta.dirname, "build/ui-dist"),
    emptyOutDir: true,
    // Fonts and images stay separate files so the shell can serve each with its own type.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        index: resolve(uiRoot, "index.html"),
        privacy: resolve(uiRoot, "privacy.html"),
      },
    },
  },
  test: {
    root: import.meta.dirname,
    include: ["ui/**/*.test.{ts,tsx}", "tests/vectors/**/*.test.ts", "tools/**/*.test.ts"],
    environment: "node",
  },
});

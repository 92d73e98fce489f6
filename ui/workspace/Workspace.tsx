import { useEffect } from "react";
import { catalogues } from "../presentation/catalogue";
import { AuditSideBlocks } from "../presentation/audit/AuditSideBlocks";
import { Footer } from "../presentation/frame/Footer";
import { LanguageSwitch } from "../presentation/frame/LanguageSwitch";
import { ModuleArea } from "../presentation/frame/ModuleArea";
import { NavigationSidebar } from "../presentation/frame/NavigationSidebar";
import { Notification } from "../presentation/frame/Notification";
import { PageGlows } from "../presentation/frame/PageGlows";
import { PanelHeader } from "../presentation/frame/PanelHeader";
import { PrivacyBadge } from "../presentation/frame/PrivacyBadge";
import { followShortcuts } from "../presentation/frame/shortcuts";
import { RestartNotice } from "../presentation/frame/RestartNotice";
import { StatusBar } from "../presentation/frame/StatusBar";
import { LogConsolePanel } from "../presentation/status/LogConsolePanel";
import { PrivacyDialog } from "../presentation/status/PrivacyDialog";
import { StatusMonitorPanel } from "../presentation/status/StatusMonitorPanel";
import { tabIds } from "../model/types";
import { useWorkspace } from "./controller/useWorkspace";
import { CredentialsPanel } from "./credentials/CredentialsPanel";
import { moduleRegistry } from "./moduleRegistry";

const navigationEntries = tabIds.map((tab) => ({
  tab,
  label: moduleRegistry[tab].title,
  glyph: moduleRegistry[tab].glyph,
}));

/** The single top-level component: owns all state and draws the whole page from it. */
export function Workspace() {
  const w = useWorkspace();
  const { activeTab, language } = w;
  const t = catalogues[language];
  const entry = moduleRegistry[activeTab];
  const screen = { w, t };
  useEffect(
    () => followShortcuts(window, () => document.querySelector('[data-testid="module-area"]')),
    [],
  );

  return (
    <div className="relative flex min-h-screen flex-col overflow-hidden bg-linear-to-br/oklab from-[#0c0e1a] via-[#14192f] to-[#0c0e1a] font-sans text-slate-100">
      <Notification toast={w.toast} showInFiles={t.showInFiles} />
      {/* While the privacy dialog is open nothing behind it can be reached. */}
      <div className="contents" inert={w.isPrivacyOpen}>
        <LanguageSwitch language={language} setLanguage={w.setLanguage} />
        <PageGlows />
        <div className="relative z-10 mx-auto flex w-full max-w-7xl flex-1 flex-col gap-6 p-6 lg:flex-row">
          <NavigationSidebar
            entries={navigationEntries}
            activeTab={activeTab}
            setActiveTab={w.setActiveTab}
            t={t}
          />
          <div className="flex min-w-0 flex-1 flex-col gap-6">
            {w.isRestartNoticeOpen && <RestartNotice t={t} dismiss={w.dismissRestartNotice} />}
            <main className="cyber-panel flex min-h-[500px] flex-1 flex-col overflow-hidden rounded-2xl glow-cyan">
              <PanelHeader
                title={entry.title(t).toUpperCase()}
                subtitle={entry.subtitle(t)}
                actions={entry.headerActions(screen)}
              />
              <div className="flex flex-1 flex-col overflow-hidden md:flex-row">
                <ModuleArea viewKey={activeTab} centred={entry.centred}>
                  {entry.view(screen)}
                </ModuleArea>
                <div
                  data-testid="side-column"
                  className="flex w-full flex-col justify-between gap-5 bg-slate-950/40 p-6 md:w-80 md:shrink-0"
                >
                  <div className="flex flex-col gap-5">
                    {entry.working ? (
                      <CredentialsPanel
                        moduleId={activeTab}
                        module={entry.working.module(w)}
                        action={entry.working.action}
                        t={t}
                      />
                    ) : (
                      <AuditSideBlocks t={t} />
                    )}
                  </div>
                  {entry.working && <PrivacyBadge t={t} />}
                </div>
              </div>
              <StatusBar t={t} />
            </main>
            <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
              <StatusMonitorPanel
                securityStatus={w.securityStatus}
                statusMessage={w.statusMessage}
                operationProgress={w.operationProgress}
                t={t}
              />
              <LogConsolePanel logs={w.logs} clearLog={w.clearLog} t={t} />
            </div>
          </div>
        </div>
        <Footer t={t} openPrivacy={() => w.setIsPrivacyOpen(true)} />
      </div>
      <PrivacyDialog isOpen={w.isPrivacyOpen} t={t} close={() => w.setIsPrivacyOpen(false)} />
    </div>
  );
}

// SPDX-License-Identifier: MIT
// Root of the "preferences" window: the sidebar and the open page. Draws at
// once from the fallbacks; the program's answers fill it in as they come.

import { lazy, Suspense } from "preact/compat";
import { useLayoutEffect } from "preact/hooks";
import { dragWindow } from "../../bridge";
import { StatusLine } from "../../components/status-line";
import { canGoBack, pageTitle, type PageId } from "../../model/preferences-pages";
import { activeServices, FALLBACK_OPTIONS } from "../../model/services";
import { preferencesState } from "../../stores/preferences";
import {
  afterQuotaRead,
  currentPage,
  goBack,
  mountPreferencesWindow,
  openPage,
  preferencesWindow,
  saveOption,
  setStatus,
} from "../../stores/preferences-window";
import { uiOptions } from "../../stores/ui-options";
import { AboutPage } from "./about-page";
import { CapturePage } from "./capture-page";
import { GeneralPage } from "./general-page";
import { LanguagePage } from "./language-page";
import { PageHeader } from "./page-header";
import { PermissionsPage } from "./permissions-page";
import { Sidebar } from "./sidebar";
import styles from "./preferences.module.css";

// The larger pages' code and styles load when such a page is first opened,
// so the window carries what it shows first.
const AccountPage = lazy(() => import("../account-page").then((page) => page.AccountPage));
const LibraryView = lazy(() => import("../library").then((page) => page.LibraryView));
const ServicesPage = lazy(() => import("../services-page").then((page) => page.ServicesPage));

/** A single primary press on a header's bare surface moves the window. */
function onHeaderPointerDown(event: PointerEvent): void {
  const onControl = (event.target as Element).closest("button, a, input, select, textarea, summary, [data-no-window-drag]");
  if (event.button === 0 && event.detail <= 1 && !onControl) dragWindow();
}

export function PreferencesView() {
  // During the first render, before the page tells the program it listens:
  // the events the program held until then must find their listeners.
  useLayoutEffect(() => mountPreferencesWindow(), []);
  const view = preferencesWindow.value;
  const { trail, release, notice, installing, permissions, account, quota, status } = view;
  const page = currentPage(view);
  const options = uiOptions.value ?? FALLBACK_OPTIONS;
  const onBack = canGoBack(trail) ? goBack : undefined;

  return (
    <div class={styles.window} data-testid="preferences-root" data-page={page}>
      <Sidebar
        page={page}
        account={account}
        quota={quota}
        permissionMissing={!permissions.accessibility || !permissions.screen}
        release={release}
        notice={notice}
        installing={installing}
      />
      <main class={styles.pageArea}>
        {page === "favorite" || page === "recent" ? (
          <Suspense fallback={null}>
            <LibraryView
              kind={page}
              onBack={onBack}
              onHeaderPointerDown={onHeaderPointerDown}
              remember={options.remember === true}
              onRememberChange={(remember) => void saveOption("remember", remember)}
              status={status}
            />
          </Suspense>
        ) : (
          <>
            <PageHeader title={pageTitle(page)} onBack={onBack} onPointerDown={onHeaderPointerDown} />
            <div class={styles.content} data-testid="page-content">
              <Suspense fallback={null}>
                <PageContent page={page} />
              </Suspense>
            </div>
            <div class={styles.status}>
              <StatusLine text={status} />
            </div>
          </>
        )}
      </main>
    </div>
  );
}

function PageContent({ page }: { page: Exclude<PageId, "favorite" | "recent"> }) {
  const { release, permissions, captureFolder, feedbackOpen } = preferencesWindow.value;
  const { preferences } = preferencesState.value;
  const options = uiOptions.value ?? FALLBACK_OPTIONS;
  switch (page) {
    case "general":
      return (
        <GeneralPage
          appearance={typeof options.appearance === "string" ? options.appearance : "system"}
          preferences={preferences}
          permissions={permissions}
        />
      );
    case "language":
      return <LanguagePage preferences={preferences} />;
    case "services":
      return (
        <ServicesPage
          services={activeServices(options)}
          saveServices={(services) => saveOption("services", services)}
          openAccount={() => openPage("account")}
          setStatus={setStatus}
        />
      );
    case "capture":
      return (
        <CapturePage
          folder={captureFolder}
          selection={preferences.shortcut}
          clipboard={permissions.clipboardBinding}
          capture={permissions.captureBinding}
        />
      );
    case "permissions":
      return <PermissionsPage permissions={permissions} />;
    case "about":
      return <AboutPage release={release} feedbackOpen={feedbackOpen} />;
    case "account":
      return <AccountPage openServices={() => openPage("services")} onQuotaRead={afterQuotaRead} setStatus={setStatus} />;
  }
}

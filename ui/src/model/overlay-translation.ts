// SPDX-License-Identifier: MIT
// How the panel translates for the capture editor's in-place translation:
// the first active service, the detected language (or the panel's manual
// source), and the chosen target (or the panel's own for that source).

import { effectiveTarget } from "./language-choice";
import type { PanelState } from "./panel-state";
import type { ServiceId } from "./services";

export type OverlayPlan =
  | Readonly<{ service: ServiceId; source: string; target: string }>
  | Readonly<{ error: "provider_unavailable" | "source_unknown" }>;

/** `detected` is what detection answered for the text ("" or null: nothing); `chosen` the editor's target ("": automatic). */
export function planOverlay(state: PanelState, detected: string | null, chosen: string): OverlayPlan {
  const service = state.loaded ? state.services[0] : undefined;
  if (service === undefined) return { error: "provider_unavailable" };
  const source = detected || state.manualSource;
  if (source === "") return { error: "source_unknown" };
  const target = chosen || effectiveTarget(state.preferences, source, state.manualTarget);
  // Only a source can be missing here; a known source always has a target.
  return target === null ? { error: "source_unknown" } : { service, source, target };
}

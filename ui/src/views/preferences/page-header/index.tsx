// SPDX-License-Identifier: MIT
// The page area's header: the back button when there is a page to go back
// to, and the page's title. A press on its bare surface moves the window.

import { ChevronLeft } from "lucide-preact";
import { IconButton } from "../../../components/icon-button";
import styles from "./page-header.module.css";

type Props = { title: string; onBack?: () => void; onPointerDown: (event: PointerEvent) => void };

export function PageHeader({ title, onBack, onPointerDown }: Props) {
  return (
    <header class={styles.header} onPointerDown={onPointerDown} data-testid="page-header">
      {onBack && <IconButton label="返回上一设置页" icon={ChevronLeft} onClick={onBack} />}
      <h2 class={styles.title}>{title}</h2>
    </header>
  );
}

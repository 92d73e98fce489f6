import { Trash2, type LucideIcon } from "lucide-react";
import type { DragEvent, KeyboardEvent, RefObject } from "react";
import type { FileSource } from "../../../model/types";
import type { Catalogue } from "../../../presentation/catalogue";
import type { ModuleLook } from "./moduleLooks";

/** What the zone shows while no file is chosen. */
export interface EmptyZoneContent {
  readonly glyph: LucideIcon;
  readonly title: string;
  readonly hint: string;
  readonly badge: string;
}

/** What the zone shows for the chosen files: the name of each, and a line under them. */
export interface ChosenFileContent {
  readonly glyph: LucideIcon;
  readonly names: readonly string[];
  readonly detail: string;
}

/** A link under the zone that asks for a folder, which the file chooser cannot give. */
export interface FolderChoice {
  readonly caption: string;
  readonly choose: () => void;
}

/**
 * A file module's drop zone with its hidden chooser: a drop takes every dropped file, a click
 * opens the chooser, which takes several, and the remove button runs the module's reset.
 */
export function DropZone(props: {
  t: Catalogue;
  look: ModuleLook;
  chooserId: string;
  chooserRef: RefObject<HTMLInputElement | null>;
  accept: string;
  empty: EmptyZoneContent;
  chosen: ChosenFileContent | null;
  /** Files are being dragged over the window from another program. */
  dragOver: boolean;
  takeFiles: (files: readonly File[], source: FileSource) => void;
  remove: () => void;
  /** Shown under the zone where folders can be chosen. */
  folderChoice?: FolderChoice | null;
}) {
  const { look, chosen } = props;
  const openChooser = () => props.chooserRef.current?.click();

  // Cancelling both events keeps the web view from opening the file in place of the page.
  function acceptDrag(event: DragEvent) {
    event.preventDefault();
  }

  function drop(event: DragEvent) {
    event.preventDefault();
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length > 0) props.takeFiles(files, "drop");
  }

  function keyDown(event: KeyboardEvent) {
    if (event.target !== event.currentTarget) return;
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    openChooser();
  }

  return (
    <>
      <div
        data-testid="drop-zone"
        // A button for screen readers, named by what it says, while it only opens the chooser;
        // with files chosen it holds a button of its own, which a button may not.
        role={chosen ? undefined : "button"}
        tabIndex={0}
        onClick={openChooser}
        onKeyDown={keyDown}
        onDragEnter={acceptDrag}
        onDragOver={acceptDrag}
        onDrop={drop}
        className={`relative flex min-h-[260px] cursor-pointer flex-col items-center justify-center gap-4 rounded-2xl border-2 border-dashed p-8 text-center transition-all duration-300 outline-none focus-visible:ring-1 focus-visible:ring-cyan-500 ${
          chosen ? look.zoneChosen : props.dragOver ? look.zoneEmptyUnderDrag : look.zoneEmpty
        }`}
      >
        <input
          ref={props.chooserRef}
          id={props.chooserId}
          data-shortcut="open"
          type="file"
          multiple
          accept={props.accept}
          hidden
          // The zone opens the chooser; its click must not come back to the zone.
          onClick={(event) => event.stopPropagation()}
          onChange={(event) => {
            const chooser = event.currentTarget;
            const files = [...(chooser.files ?? [])];
            if (files.length > 0) props.takeFiles(files, "chooser");
            // Let the same file be chosen again after another one has been dropped.
            chooser.value = "";
          }}
        />
        {chosen ? (
          <ChosenFile t={props.t} look={look} chosen={chosen} remove={props.remove} />
        ) : (
          <EmptyZone look={look} empty={props.empty} />
        )}
      </div>
      {props.folderChoice && (
        <button
          type="button"
          onClick={props.folderChoice.choose}
          className="mt-2 cursor-pointer self-center font-mono text-xs text-slate-400 underline underline-offset-2 transition-colors hover:text-slate-200"
        >
          {props.folderChoice.caption}
        </button>
      )}
    </>
  );
}

function EmptyZone(props: { look: ModuleLook; empty: EmptyZoneContent }) {
  const { empty } = props;
  const Glyph = empty.glyph;
  return (
    <>
      <div className="rounded-full bg-slate-900 p-4">
        <Glyph size={32} className={props.look.emptyGlyph} aria-hidden />
      </div>
      <div>
        <p className="font-display text-sm font-bold tracking-wider text-slate-200">
          {empty.title}
        </p>
        <p className="mt-1 text-xs text-slate-500">{empty.hint}</p>
      </div>
      <span
        className={`rounded-full border px-3 py-1 font-mono text-[9px] font-semibold tracking-wider ${props.look.badge}`}
      >
        {empty.badge}
      </span>
    </>
  );
}

function ChosenFile(props: {
  t: Catalogue;
  look: ModuleLook;
  chosen: ChosenFileContent;
  remove: () => void;
}) {
  const { chosen } = props;
  const Glyph = chosen.glyph;
  return (
    <>
      <div className={`rounded-xl p-4 ${props.look.fileTile}`}>
        <Glyph size={32} data-decoration="pulse" aria-hidden />
      </div>
      <div className="max-w-full">
        <div className={chosen.names.length > 1 ? "max-h-40 overflow-y-auto" : undefined}>
          {chosen.names.map((name, i) => (
            <p
              key={i}
              data-testid="chosen-file-name"
              className="font-mono text-sm font-bold break-all text-slate-100"
            >
              {name}
            </p>
          ))}
        </div>
        <p data-testid="chosen-file-detail" className="mt-1 font-mono text-xs text-slate-400">
          {chosen.detail}
        </p>
      </div>
      <button
        type="button"
        onClick={(event) => {
          // Removing is not a click on the zone: no chooser opens.
          event.stopPropagation();
          props.remove();
        }}
        className="flex cursor-pointer items-center gap-1 rounded-md px-2 py-1 font-display text-[10px] font-bold tracking-wider text-red-400 transition-all hover:bg-red-500/10"
      >
        <Trash2 size={14} aria-hidden />
        {chosen.names.length > 1 ? props.t.removeFiles : props.t.removeFile}
      </button>
    </>
  );
}

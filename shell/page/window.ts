import { invoke } from './core'

/**
 * The attribute that marks a drag region: a primary-button press on the element itself (not
 * on a child) moves the window, a double press toggles maximise. The shell's page script
 * (inject/drag-region.js) does the work.
 */
export const DRAG_REGION_ATTRIBUTE = 'data-shell-drag-region'

export interface ShellWindow {
  minimize(): Promise<void>
  toggleMaximize(): Promise<void>
  /** Closing the window ends the program. */
  close(): Promise<void>
  startDragging(): Promise<void>
}

/** The window this page is shown in. */
export function getCurrentWindow(): ShellWindow {
  return {
    minimize: () => invoke('plugin:window|minimize'),
    toggleMaximize: () => invoke('plugin:window|toggle_maximize'),
    close: () => invoke('plugin:window|close'),
    startDragging: () => invoke('plugin:window|start_dragging'),
  }
}

import { Minus, Square, X } from 'lucide-react'
import { runWindowAction, type WindowAction } from '@/api/host/window'
import { PRODUCT_NAME, PRODUCT_TAGLINE } from '@/lib/brand'
import { ignoreFailure } from '@/lib/ignore-failure'

// Nothing waits for or reports the outcome.
function onCurrentWindow(action: WindowAction) {
  return () => {
    void ignoreFailure(runWindowAction(action), 'optional')
  }
}

export function TitleBar() {
  return (
    <div className="titlebar">
      {/* The marker applies to this element only: presses on the logo or caption never move the window. */}
      <div data-shell-drag-region className="flex h-full min-w-0 flex-1 items-center gap-2 pl-3">
        <img src="/logo.png" alt="" width={16} height={16} className="size-4 rounded-sm" />
        <span className="truncate text-xs font-medium text-custom-secondary">
          {PRODUCT_NAME} <span className="font-normal opacity-60">- {PRODUCT_TAGLINE}</span>
        </span>
      </div>
      <button type="button" aria-label="Minimize" className="titlebar-button" onClick={onCurrentWindow('minimize')}>
        <Minus size={14} />
      </button>
      <button
        type="button"
        aria-label="Maximize"
        className="titlebar-button"
        onClick={onCurrentWindow('toggleMaximize')}
      >
        <Square size={12} />
      </button>
      <button
        type="button"
        aria-label="Close"
        className="titlebar-button titlebar-close"
        onClick={onCurrentWindow('close')}
      >
        <X size={16} />
      </button>
    </div>
  )
}

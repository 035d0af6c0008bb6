import { useState } from 'react'
import { Info, X } from 'lucide-react'

/** A line under the title bar about saved data put back or lost at the start, until it is dismissed. */
export function StorageNotice({ message }: { message: string }) {
  const [shown, setShown] = useState(true)
  if (!shown) return null
  return (
    <div
      role="status"
      className="flex items-start gap-3 border-b border-amber-500/30 bg-amber-500/10 px-4 py-2 text-sm text-amber-700 dark:text-amber-200"
    >
      <Info size={18} className="mt-0.5 shrink-0" aria-hidden />
      <span className="flex-1 break-words">{message}</span>
      <button type="button" aria-label="Dismiss" onClick={() => setShown(false)}>
        <X size={16} aria-hidden />
      </button>
    </div>
  )
}

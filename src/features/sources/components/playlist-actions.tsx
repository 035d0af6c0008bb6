import { RefreshCw, Trash2 } from 'lucide-react'

interface PlaylistActionsProps {
  onRefresh: () => void
  onClear: () => void
}

export function PlaylistActions({ onRefresh, onClear }: PlaylistActionsProps) {
  return (
    <div className="flex items-center justify-between">
      <h2 className="text-base font-semibold text-custom-primary">Playlist</h2>
      <div className="flex gap-2">
        <button
          type="button"
          aria-label="Refresh playlist"
          title="Refresh playlist"
          onClick={onRefresh}
          className="icon-btn size-9"
        >
          <RefreshCw size={16} />
        </button>
        <button
          type="button"
          aria-label="Clear playlist"
          title="Clear playlist"
          onClick={onClear}
          className="icon-btn size-9"
        >
          <Trash2 size={16} />
        </button>
      </div>
    </div>
  )
}

import { RefreshCw, Trash2 } from 'lucide-react'
import { IconButton } from '@/components/ui/icon-button'

interface PlaylistActionsProps {
  onRefresh: () => void
  onClear: () => void
}

export function PlaylistActions({ onRefresh, onClear }: PlaylistActionsProps) {
  return (
    <div className="flex items-center justify-between">
      <h2 className="text-base font-semibold text-custom-primary">Playlist</h2>
      <div className="flex gap-2">
        <IconButton label="Refresh playlist" small onClick={onRefresh}>
          <RefreshCw size={16} />
        </IconButton>
        <IconButton label="Clear playlist" small onClick={onClear}>
          <Trash2 size={16} />
        </IconButton>
      </div>
    </div>
  )
}

import { useState } from 'react'
import { Save } from 'lucide-react'
import { IconButton } from '@/components/ui/icon-button'
import { sourcesEqual } from '@/domain/stream-source'
import type { StreamSource } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import type { SavedSource } from '../source-forms'
import { EditPlaylistPanel } from './edit-playlist-panel'
import { SavedPlaylistCard } from './saved-playlist-card'

interface SavedPlaylistsProps {
  currentSource: StreamSource | null
  onLoad: (source: SavedSource) => void
}

// A file's text is never kept, so only address and account sources can be saved.
const savable = (source: StreamSource | null): source is SavedSource => source !== null && source.kind !== 'file'

export function SavedPlaylists({ currentSource, onLoad }: SavedPlaylistsProps) {
  const savedPlaylists = useAppStore((state) => state.savedPlaylists)
  const addSavedPlaylist = useAppStore((state) => state.addSavedPlaylist)
  const removeSavedPlaylist = useAppStore((state) => state.removeSavedPlaylist)
  const [name, setName] = useState('')
  const [editingId, setEditingId] = useState<string | null>(null)

  const editing = savedPlaylists.find((entry) => entry.id === editingId)
  if (editing) return <EditPlaylistPanel key={editing.id} entry={editing} onClose={() => setEditingId(null)} />

  const saveCurrent = () => {
    if (!savable(currentSource) || name.trim() === '') return
    addSavedPlaylist(name.trim(), currentSource)
    setName('')
  }

  return (
    <section className="glass flex flex-col gap-4 rounded-2xl p-6">
      <h2 className="text-base font-semibold text-custom-primary">Saved playlists</h2>
      {savable(currentSource) && (
        <div className="flex gap-2">
          <input
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder="Name this playlist..."
            aria-label="Name this playlist..."
            className="h-10 min-w-0 flex-1 rounded-xl border border-hairline bg-glass-surface px-3.5 text-sm placeholder:text-custom-secondary/60 focus:border-primary"
          />
          <IconButton label="Save current playlist" disabled={name.trim() === ''} onClick={saveCurrent}>
            <Save size={16} />
          </IconButton>
        </div>
      )}
      {savedPlaylists.length === 0 ? (
        <p className="py-4 text-center text-sm text-custom-secondary">No saved playlists yet.</p>
      ) : (
        <ul className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-3">
          {savedPlaylists.map((entry) => (
            <li key={entry.id} className="min-w-0">
              <SavedPlaylistCard
                entry={entry}
                connected={currentSource !== null && sourcesEqual(entry.source, currentSource)}
                onConnect={() => onLoad(entry.source)}
                onEdit={() => setEditingId(entry.id)}
                onDelete={() => removeSavedPlaylist(entry.id)}
              />
            </li>
          ))}
        </ul>
      )}
    </section>
  )
}

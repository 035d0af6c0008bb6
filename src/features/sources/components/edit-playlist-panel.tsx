import { useState } from 'react'
import { Save } from 'lucide-react'
import { BackButton } from '@/components/ui/back-button'
import { TextField } from '@/components/ui/text-field'
import type { SavedPlaylist } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import { checkPlaylistEdit, type PlaylistEditFields } from '../source-forms'
import { FormButton } from './form-button'

interface EditPlaylistPanelProps {
  entry: SavedPlaylist
  onClose: () => void
}

type SourceField = Exclude<keyof PlaylistEditFields, 'name'>

const FIELDS_OF_KIND: Record<SavedPlaylist['source']['kind'], { name: SourceField; label: string }[]> = {
  url: [{ name: 'url', label: 'M3U URL' }],
  stalker: [
    { name: 'server', label: 'Portal URL' },
    { name: 'macAddress', label: 'MAC Address' },
  ],
  xtream: [
    { name: 'server', label: 'Server URL' },
    { name: 'username', label: 'Username' },
    { name: 'password', label: 'Password' },
  ],
}

export function EditPlaylistPanel({ entry, onClose }: EditPlaylistPanelProps) {
  const updateSavedPlaylist = useAppStore((state) => state.updateSavedPlaylist)
  const { kind, ...sourceValues } = entry.source
  // Copied once: later changes of the entry (from the cloud) do not reach the open panel.
  const [fields, setFields] = useState<PlaylistEditFields>(() => ({ name: entry.name, ...sourceValues }))
  const [error, setError] = useState<string | null>(null)

  const update = () => {
    const edit = checkPlaylistEdit(kind, fields)
    setError(edit.ok ? null : edit.error)
    if (!edit.ok) return
    updateSavedPlaylist(entry.id, { name: edit.name, source: edit.source })
    onClose()
  }

  const field = (name: keyof PlaylistEditFields, label: string) => (
    <TextField
      key={name}
      label={label}
      type={name === 'password' ? 'password' : 'text'}
      value={fields[name] ?? ''}
      onChange={(event) => setFields((current) => ({ ...current, [name]: event.target.value }))}
    />
  )

  return (
    <section className="glass flex flex-col gap-5 rounded-2xl p-6">
      <div className="flex items-center gap-3">
        <BackButton label="Back to saved playlists" onClick={onClose} />
        <h2 className="text-lg font-semibold text-custom-primary">Edit playlist</h2>
      </div>
      {error && <p className="text-sm font-medium text-red-500 dark:text-red-400">{error}</p>}
      {field('name', 'Playlist Name')}
      {FIELDS_OF_KIND[kind].map(({ name, label }) => field(name, label))}
      <div className="flex justify-end">
        <FormButton icon={<Save size={16} />} busy={false} onClick={update}>
          Update Playlist
        </FormButton>
      </div>
    </section>
  )
}

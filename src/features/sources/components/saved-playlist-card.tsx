import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import { ListVideo, Pencil, Plug, Trash2 } from 'lucide-react'
import { Badge } from '@/components/ui/badge'
import type { SavedPlaylist } from '@/domain/channel'
import { sourceSubtitle } from '../source-subtitle'

interface SavedPlaylistCardProps {
  entry: SavedPlaylist
  connected: boolean
  onConnect: () => void
  onEdit: () => void
  onDelete: () => void
}

const MENU_ITEM = 'dropdown-menu-item flex items-center gap-2.5 px-3 py-2'

export function SavedPlaylistCard({ entry, connected, onConnect, onEdit, onDelete }: SavedPlaylistCardProps) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        className={`source-card flex h-full w-full min-w-0 items-start gap-3 rounded-2xl p-4 text-left ${connected ? 'selected bg-accent-wash' : ''}`}
      >
        <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-fill-subtle text-custom-secondary">
          <ListVideo size={18} aria-hidden />
        </span>
        <span className="flex min-w-0 flex-1 flex-col gap-0.5">
          <span className="flex min-w-0 items-start justify-between gap-2">
            <span className="line-clamp-2 text-sm font-semibold break-words text-custom-primary">{entry.name}</span>
            {connected && (
              <span className="shrink-0">
                <Badge tone="accent">Connected</Badge>
              </span>
            )}
          </span>
          <span className="truncate text-xs text-custom-secondary">{sourceSubtitle(entry.source)}</span>
        </span>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="start" sideOffset={6} className="dropdown-menu-content text-custom-primary">
          <DropdownMenu.Item className={MENU_ITEM} onSelect={onConnect}>
            <Plug size={15} aria-hidden /> Connect
          </DropdownMenu.Item>
          <DropdownMenu.Item className={MENU_ITEM} onSelect={onEdit}>
            <Pencil size={15} aria-hidden /> Edit
          </DropdownMenu.Item>
          <DropdownMenu.Item className={`${MENU_ITEM} text-red-500`} onSelect={onDelete}>
            <Trash2 size={15} aria-hidden /> Delete
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  )
}

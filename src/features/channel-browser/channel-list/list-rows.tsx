import { ChevronDown, Lock, Play, Star, Tv } from 'lucide-react'
import type { Channel } from '@/domain/channel'
import type { LayoutDensity } from '@/features/app-state'
import { badgeFor } from './category-badge'
import { CopiedIcon } from './copied-icon'
import type { GroupKind } from './channel-rows'

// One formatter for every header: a count's toLocaleString() builds a new one each time.
const COUNT_FORMAT = new Intl.NumberFormat()

export function SectionRow({ label }: { label: string }) {
  return (
    <div className="flex h-full items-end px-3 pb-1 text-[10px] font-semibold tracking-[0.2em] text-custom-secondary uppercase">
      {label}
    </div>
  )
}

interface HeaderRowProps {
  group: GroupKind
  label: string
  count: number
  open: boolean
  locked: boolean
  /** While searching every group is open and headers do nothing. */
  searching: boolean
  compact: boolean
  onToggle: () => void
}

export function HeaderRow({ group, label, count, open, locked, searching, compact, onToggle }: HeaderRowProps) {
  const meta = badgeFor(group, label)
  const iconSize = compact ? 14 : 16
  return (
    <button
      type="button"
      disabled={searching}
      aria-expanded={searching ? undefined : open}
      onClick={onToggle}
      className="flex h-full w-full items-center gap-2.5 rounded-lg px-2 text-left text-custom-primary hover:bg-fill-subtle disabled:cursor-default disabled:hover:bg-transparent"
    >
      <span
        className={`flex shrink-0 items-center justify-center rounded-md ${meta.color.className} ${compact ? 'size-6' : 'size-7'}`}
      >
        <CopiedIcon icon={meta.icon} size={iconSize} fill={meta.filled ? 'currentColor' : 'none'} />
      </span>
      <span className={`min-w-0 flex-1 truncate font-medium ${compact ? 'text-xs' : 'text-sm'}`}>{label}</span>
      {locked && <CopiedIcon icon={Lock} size={iconSize} className="shrink-0 text-red-500" label="Locked" />}
      <span className="shrink-0 text-xs text-custom-secondary tabular-nums">{COUNT_FORMAT.format(count)}</span>
      {!searching && (
        <span data-open={open ? '' : undefined} className="chevron-icon flex shrink-0 text-custom-secondary">
          <CopiedIcon icon={ChevronDown} size={iconSize} />
        </span>
      )}
    </button>
  )
}

interface ChannelRowProps {
  channel: Channel
  active: boolean
  favorite: boolean
  locked: boolean
  density: LayoutDensity
  onSelect: (channel: Channel) => void
}

export function ChannelRow({ channel, active, favorite, locked, density, onSelect }: ChannelRowProps) {
  const compact = density === 'compact'
  const iconSize = compact ? 16 : 18
  const tvColor = active ? 'text-primary' : favorite ? 'text-yellow-500 dark:text-yellow-400' : 'text-custom-secondary'
  return (
    <div
      onClick={() => onSelect(channel)}
      data-active={active || undefined}
      className={`channel-item flex h-full cursor-pointer items-center gap-2.5 rounded-r-lg pr-2 pl-4 ${active ? 'active' : ''} ${compact ? 'text-xs' : 'text-sm'}`}
    >
      <CopiedIcon icon={Tv} size={iconSize} className={`shrink-0 ${tvColor}`} />
      <span className={`min-w-0 flex-1 truncate ${active ? 'font-bold text-primary' : 'text-custom-primary'}`}>
        {channel.name}
      </span>
      {locked ? (
        <CopiedIcon icon={Lock} size={iconSize} className="shrink-0 text-red-500" label="Locked" />
      ) : active ? (
        <CopiedIcon icon={Play} size={iconSize} className="shrink-0 text-primary" fill="currentColor" label="Playing" />
      ) : favorite ? (
        <CopiedIcon
          icon={Star}
          size={iconSize}
          className="shrink-0 text-yellow-500 dark:text-yellow-400"
          fill="currentColor"
          label="Favorite"
        />
      ) : null}
    </div>
  )
}

import { useMemo, useState, type MouseEvent } from 'react'
import { ChevronDown, ChevronLeft, ChevronRight, ListFilter, Radio, Search } from 'lucide-react'
import { Collapsible } from '@/components/ui/collapsible'
import { ErrorBanner } from '@/components/ui/error-banner'
import { IconButton } from '@/components/ui/icon-button'
import { Spinner } from '@/components/ui/spinner'
import type { Channel } from '@/domain/channel'
import type { LayoutDensity } from '@/features/app-state'
import { useDebouncedValue } from '@/lib/use-debounced-value'
import { ChannelList } from '../channel-list/channel-list'
import { emptyText, filterChannels, liveCategories, lowerCaseNames } from '../sidebar-filter'
import { ManageCategoriesModal } from './manage-categories-modal'

export interface ChannelSidebarProps {
  channels: Channel[]
  favorites: string[]
  activeChannelUrl: string
  onSelect: (channel: Channel) => void
  isChannelLocked?: (channel: Channel) => boolean
  isGroupLocked?: (group: string) => boolean
  density?: LayoutDensity
  loadingMessage: string | null
  errorMessage: string | null
  emptyMessageOverride?: string
  hiddenCategories: string[]
  onSetHiddenCategories: (names: string[]) => void
}

/** Search, category filter and the channel list beside a player; collapsible in height and width. */
export function ChannelSidebar(props: ChannelSidebarProps) {
  const { channels, hiddenCategories, loadingMessage, errorMessage } = props
  const [listOpen, setListOpen] = useState(true)
  const [panelOpen, setPanelOpen] = useState(true)
  const [term, setTerm] = useState('')
  const [dialogOpen, setDialogOpen] = useState(false)
  const searchTerm = useDebouncedValue(term)

  const hidden = useMemo(() => new Set(hiddenCategories), [hiddenCategories])
  const lowerNames = useMemo(() => lowerCaseNames(channels), [channels])
  const listed = useMemo(
    () => filterChannels(channels, lowerNames, hidden, searchTerm),
    [channels, lowerNames, hidden, searchTerm],
  )
  const categories = useMemo(() => (dialogOpen ? liveCategories(channels) : []), [channels, dialogOpen])

  // The bar toggles the list, except where its own controls are clicked.
  const onHeaderClick = (event: MouseEvent) => {
    if (!(event.target as Element).closest('input, button')) setListOpen((open) => !open)
  }
  const barLabel = panelOpen ? 'Collapse channel list' : 'Expand channel list'

  return (
    <div className="flex w-full shrink-0 lg:w-auto lg:self-stretch">
      <div
        className={`glass flex min-w-0 flex-col overflow-hidden rounded-2xl transition-[width] duration-200 ${
          panelOpen ? 'w-full lg:w-80 xl:w-96' : 'w-full lg:w-0 lg:border-0'
        }`}
      >
        <div onClick={onHeaderClick} className="flex shrink-0 cursor-pointer items-center gap-2 p-3">
          <span className="flex size-9 shrink-0 items-center justify-center rounded-xl bg-accent-wash text-primary">
            <Radio size={18} aria-hidden />
          </span>
          <div className="relative min-w-0 flex-1">
            <Search size={16} className="absolute top-1/2 left-3 -translate-y-1/2 text-custom-secondary" aria-hidden />
            <input
              type="search"
              aria-label="Search channels"
              placeholder="Search..."
              value={term}
              onChange={(event) => setTerm(event.target.value)}
              autoComplete="off"
              spellCheck={false}
              className="h-9 w-full rounded-xl border border-hairline bg-glass-surface pr-3 pl-9 text-sm text-custom-primary focus:border-primary"
            />
          </div>
          <IconButton label="Manage categories" small onClick={() => setDialogOpen(true)}>
            <ListFilter size={16} />
          </IconButton>
          <ChevronDown
            size={18}
            data-open={listOpen ? '' : undefined}
            className="chevron-icon shrink-0 text-custom-secondary"
            aria-hidden
          />
        </div>
        <Collapsible open={listOpen} className="flex min-h-0 flex-col overflow-hidden lg:flex-1">
          <ChannelList
            channels={listed}
            favorites={props.favorites}
            activeChannelUrl={props.activeChannelUrl}
            onSelect={props.onSelect}
            // Only an empty list shows it: a player's status text then leaves a full list's rows alone.
            emptyMessage={
              listed.length === 0
                ? emptyText({
                    loadingMessage,
                    channelCount: channels.length,
                    emptyMessageOverride: props.emptyMessageOverride,
                  })
                : ''
            }
            isChannelLocked={props.isChannelLocked}
            isGroupLocked={props.isGroupLocked}
            density={props.density}
            expandAll={searchTerm !== ''}
          />
        </Collapsible>
        {(loadingMessage || errorMessage) && (
          <div className="flex shrink-0 flex-col gap-2 border-t border-hairline p-3 text-sm">
            {loadingMessage && (
              <div className="flex items-center gap-2 text-custom-secondary">
                <Spinner />
                <span>{loadingMessage}</span>
              </div>
            )}
            {errorMessage && <ErrorBanner message={errorMessage} />}
          </div>
        )}
      </div>
      <button
        type="button"
        aria-label={barLabel}
        title={barLabel}
        onClick={() => setPanelOpen((open) => !open)}
        className="ml-1 hidden w-4 shrink-0 items-center justify-center rounded-full text-custom-secondary hover:bg-fill-subtle lg:flex"
      >
        {panelOpen ? <ChevronLeft size={14} /> : <ChevronRight size={14} />}
      </button>
      <ManageCategoriesModal
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        categories={categories}
        hiddenIds={hidden}
        onSave={(ids) => props.onSetHiddenCategories([...ids])}
      />
    </div>
  )
}

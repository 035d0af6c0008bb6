import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import { ArrowUpDown, Check } from 'lucide-react'
import { memo } from 'react'
import { SORT_OPTIONS, type SortBy } from '../poster-sort'

export const SortMenu = memo(function SortMenu({
  sortBy,
  onSort,
}: {
  sortBy: SortBy
  onSort: (sortBy: SortBy) => void
}) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        aria-label="Sort"
        className="btn-ghost inline-flex h-10 shrink-0 items-center gap-2 rounded-xl px-3 text-sm font-semibold text-custom-primary"
      >
        <ArrowUpDown size={16} aria-hidden />
        <span className="hidden sm:inline">Sort</span>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={6} className="dropdown-menu-content text-custom-primary">
          {SORT_OPTIONS.map((option) => (
            <DropdownMenu.Item
              key={option.id}
              onSelect={() => onSort(option.id)}
              className="dropdown-menu-item flex items-center gap-2 px-3 py-2"
            >
              <Check size={15} className={option.id === sortBy ? '' : 'invisible'} aria-hidden />
              {option.label}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  )
})

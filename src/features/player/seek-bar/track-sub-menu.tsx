import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import type { ReactNode } from 'react'

export const MENU_ITEM = 'dropdown-menu-item flex items-center gap-2.5 px-3 py-2'
export const RADIO_ITEM = `${MENU_ITEM} data-[state=checked]:text-primary`

export interface TrackOption {
  id: number
  label: string
}

interface TrackSubMenuProps {
  label: string
  icon: ReactNode
  options: TrackOption[]
  selected: number
  onSelect: (id: number) => void
}

/** A choice between two or more tracks; nothing when there is no choice. */
export function TrackSubMenu({ label, icon, options, selected, onSelect }: TrackSubMenuProps) {
  if (options.length < 2) return null
  return (
    <DropdownMenu.Sub>
      <DropdownMenu.SubTrigger className={MENU_ITEM}>
        {icon}
        <span className="flex-1">{label}</span>
        <span className="text-custom-secondary">{options.find((option) => option.id === selected)?.label}</span>
      </DropdownMenu.SubTrigger>
      <DropdownMenu.SubContent className="dropdown-menu-content text-custom-primary">
        <DropdownMenu.RadioGroup value={String(selected)} onValueChange={(value) => onSelect(Number(value))}>
          {options.map((option) => (
            <DropdownMenu.RadioItem key={option.id} value={String(option.id)} className={RADIO_ITEM}>
              {option.label}
            </DropdownMenu.RadioItem>
          ))}
        </DropdownMenu.RadioGroup>
      </DropdownMenu.SubContent>
    </DropdownMenu.Sub>
  )
}

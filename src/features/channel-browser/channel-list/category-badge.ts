import {
  Baby,
  Clapperboard,
  Film,
  Gamepad2,
  Globe,
  LayoutGrid,
  Music2,
  Newspaper,
  Star,
  Trophy,
  type LucideIcon,
} from 'lucide-react'
import type { GroupKind } from './channel-rows'

/**
 * A badge colour: its icon on a faint tint of it, on the light and on the dark theme. Classes of a
 * fixed palette rather than colours set on each badge: per-element custom properties made every
 * header's style its own to resolve, most of a group's closing.
 */
export interface BadgeColor {
  name: string
  className: string
}

export const COLOR_STYLES: readonly BadgeColor[] = [
  { name: 'sky', className: 'bg-[#0EA5E9]/10 text-[#0EA5E9] dark:bg-[#38BDF8]/15 dark:text-[#38BDF8]' },
  { name: 'purple', className: 'bg-[#A855F7]/10 text-[#A855F7] dark:bg-[#C084FC]/15 dark:text-[#C084FC]' },
  { name: 'pink', className: 'bg-[#EC4899]/10 text-[#EC4899] dark:bg-[#F472B6]/15 dark:text-[#F472B6]' },
  { name: 'amber', className: 'bg-[#F59E0B]/10 text-[#F59E0B] dark:bg-[#FBBF24]/15 dark:text-[#FBBF24]' },
  { name: 'teal', className: 'bg-[#14B8A6]/10 text-[#14B8A6] dark:bg-[#2DD4BF]/15 dark:text-[#2DD4BF]' },
  { name: 'green', className: 'bg-[#22C55E]/10 text-[#22C55E] dark:bg-[#4ADE80]/15 dark:text-[#4ADE80]' },
  { name: 'indigo', className: 'bg-[#6366F1]/10 text-[#6366F1] dark:bg-[#818CF8]/15 dark:text-[#818CF8]' },
  { name: 'rose', className: 'bg-[#F43F5E]/10 text-[#F43F5E] dark:bg-[#FB7185]/15 dark:text-[#FB7185]' },
]

export const CATEGORY_ICONS: readonly LucideIcon[] = [
  Globe,
  Newspaper,
  Film,
  Music2,
  Baby,
  Trophy,
  Clapperboard,
  Gamepad2,
]

/** First match wins, so "World News" is news and "Sports Movies" is sport. */
export const CATEGORY_KEYWORDS: readonly { words: string[]; icon: LucideIcon; color: number }[] = [
  { words: ['sport'], icon: Trophy, color: 0 },
  { words: ['news'], icon: Newspaper, color: 6 },
  { words: ['movie', 'film', 'cinema'], icon: Film, color: 1 },
  { words: ['music', 'radio'], icon: Music2, color: 2 },
  { words: ['kid', 'cartoon', 'child'], icon: Baby, color: 3 },
  { words: ['entertain', 'show', 'series'], icon: Clapperboard, color: 4 },
  { words: ['document', 'discovery', 'nature', 'world'], icon: Globe, color: 5 },
  { words: ['game'], icon: Gamepad2, color: 7 },
]

const PRIMARY: BadgeColor = {
  name: 'primary',
  className: 'bg-[#D4111E]/10 text-[#D4111E] dark:bg-[#F8663A]/15 dark:text-[#F8663A]',
}
const YELLOW: BadgeColor = {
  name: 'yellow',
  className: 'bg-[#EAB308]/10 text-[#EAB308] dark:bg-[#FACC15]/15 dark:text-[#FACC15]',
}

export interface CategoryMeta {
  icon: LucideIcon
  color: BadgeColor
  /** The icon is drawn filled (the favourites star). */
  filled?: boolean
}

/** h = h × 31 + code unit, in unsigned 32-bit arithmetic. */
export function categoryHash(name: string): number {
  let h = 0
  for (let i = 0; i < name.length; i++) h = (Math.imul(h, 31) + name.charCodeAt(i)) >>> 0
  return h
}

export function metaForCategory(name: string): CategoryMeta {
  const lower = name.toLowerCase()
  const row = CATEGORY_KEYWORDS.find(({ words }) => words.some((word) => lower.includes(word)))
  if (row) return { icon: row.icon, color: COLOR_STYLES[row.color] }
  const index = categoryHash(name) % 8
  return { icon: CATEGORY_ICONS[index], color: COLOR_STYLES[index] }
}

export function badgeFor(group: GroupKind, label: string): CategoryMeta {
  if (group === 'all') return { icon: LayoutGrid, color: PRIMARY }
  if (group === 'favorites') return { icon: Star, color: YELLOW, filled: true }
  return metaForCategory(label)
}

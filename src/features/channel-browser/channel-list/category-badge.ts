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

/** An icon colour on the light and on the dark theme. */
export interface BadgeColor {
  name: string
  light: string
  dark: string
}

export const COLOR_STYLES: readonly BadgeColor[] = [
  { name: 'sky', light: '#0EA5E9', dark: '#38BDF8' },
  { name: 'purple', light: '#A855F7', dark: '#C084FC' },
  { name: 'pink', light: '#EC4899', dark: '#F472B6' },
  { name: 'amber', light: '#F59E0B', dark: '#FBBF24' },
  { name: 'teal', light: '#14B8A6', dark: '#2DD4BF' },
  { name: 'green', light: '#22C55E', dark: '#4ADE80' },
  { name: 'indigo', light: '#6366F1', dark: '#818CF8' },
  { name: 'rose', light: '#F43F5E', dark: '#FB7185' },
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

const PRIMARY: BadgeColor = { name: 'primary', light: '#D4111E', dark: '#F8663A' }
const YELLOW: BadgeColor = { name: 'yellow', light: '#EAB308', dark: '#FACC15' }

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

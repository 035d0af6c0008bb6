import type { LucideIcon } from 'lucide-react'
import { Film } from 'lucide-react'
import { PosterImage } from './poster-image'

export interface RecentCard {
  name: string
  /** The poster, or a channel's logo. */
  image: string | undefined
  addedAt: number
  onSelect: () => void
}

export interface RecentRowProps {
  title: string
  icon: LucideIcon
  badge: string
  badgeColour: string
  cards: readonly RecentCard[]
  onSeeAll: () => void
}

const DATE_FORMAT: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' }
const dateFormat = new Intl.DateTimeFormat(undefined, DATE_FORMAT)

/** One kind of entry: its title and "See all", then a strip of cards. */
export function RecentRow({ title, icon: Icon, badge, badgeColour, cards, onSeeAll }: RecentRowProps) {
  return (
    <section className="flex flex-col gap-3" aria-label={title}>
      <div className="flex items-center justify-between">
        <h2 className="flex items-center gap-2 text-lg font-bold text-custom-primary">
          <Icon size={20} className="text-primary" aria-hidden />
          {title}
        </h2>
        <button type="button" onClick={onSeeAll} className="text-sm font-semibold text-primary hover:underline">
          See all
        </button>
      </div>
      <div className="custom-scrollbar flex gap-4 overflow-x-auto pb-2">
        {cards.map((card, i) => (
          <button
            key={i}
            type="button"
            onClick={card.onSelect}
            className="poster-card flex w-40 shrink-0 flex-col gap-1.5 text-left"
          >
            <span className="poster-card-image relative block aspect-[2/3] w-full overflow-hidden rounded-xl">
              <PosterImage src={card.image} fallback={Film} />
              <span
                className={`absolute top-2 left-2 rounded px-1.5 py-0.5 text-[10px] font-bold tracking-wide text-white uppercase ${badgeColour}`}
              >
                {badge}
              </span>
            </span>
            <span className="truncate text-sm font-medium text-custom-primary">{card.name}</span>
            <span className="text-xs text-custom-secondary">{dateFormat.format(card.addedAt * 1000)}</span>
          </button>
        ))}
      </div>
    </section>
  )
}

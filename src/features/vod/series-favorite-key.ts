import type { SeriesItem } from '@/domain/vod'

/** A series is a favourite by this key, never by an address. */
export const seriesFavoriteKey = (item: Pick<SeriesItem, 'id'>) => `series:${item.id}`

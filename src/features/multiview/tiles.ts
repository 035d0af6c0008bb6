import type { Channel } from '@/domain/channel'

export const TILE_COUNT = 4
export const NOTICE_DISMISSED_KEY = 'kelvo_multiview_notice_dismissed'

export type Tiles = readonly (Channel | null)[]

export const emptyTiles = (): Tiles => Array.from({ length: TILE_COUNT }, () => null)

/** The picked channel goes into the active tile; the others keep theirs (the same one may repeat). */
export function placeChannel(tiles: Tiles, active: number, channel: Channel): Tiles {
  return tiles.map((tile, index) => (index === active ? channel : tile))
}

export function tileLabel(channel: Channel | null): string {
  return channel ? `Focus ${channel.name}` : 'Empty tile — pick a channel from the list'
}

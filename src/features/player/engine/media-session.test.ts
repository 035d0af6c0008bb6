import { readFileSync } from 'node:fs'
import { expect, it } from 'vitest'
import { MEDIA_SESSION_ARTWORK } from './media-session'

it('offers six square PNG images shipped with the page, each of the size it claims', () => {
  expect(MEDIA_SESSION_ARTWORK.map((image) => image.sizes)).toEqual([
    '96x96',
    '128x128',
    '192x192',
    '256x256',
    '384x384',
    '512x512',
  ])
  for (const image of MEDIA_SESSION_ARTWORK) {
    expect(image.type).toBe('image/png')
    const bytes = readFileSync(`public${image.src}`)
    expect(bytes.subarray(1, 4).toString('latin1')).toBe('PNG')
    // The header chunk's width and height follow the signature and the chunk's length and type.
    expect(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`).toBe(image.sizes)
  }
})

import { describe, expect, it } from 'vitest'
import type { Channel } from '@/domain/channel'
import { channelPiece, channelRecords, plainChannel } from './channel-records'
import { packChannelsInSlices } from './packed-channels'

const channels: Channel[] = [
  {
    name: 'Één — 日本 📺',
    url: 'http://h/1',
    id: 'een.be',
    logo: 'http://h/l.png',
    group: 'Belgïe',
    tvArchive: true,
    tvArchiveDuration: 7,
    addedAt: 1700000000.5,
  },
  { name: 'Bare', url: 'http://h/2' },
  { name: '', url: 'http://h/3', group: '', tvArchive: false, tvArchiveDuration: 0 },
  { name: 'Last', url: 'http://h/4', logo: 'x' },
]

async function packed(list: readonly Channel[]): Promise<string[]> {
  const slices: string[] = []
  await packChannelsInSlices(list, (slice) => slices.push(slice))
  return slices
}

describe('channel records', () => {
  const records = channelRecords(channelPiece(channels))

  it('reads back every field as given, absent ones as absent', () => {
    expect(records.map(plainChannel)).toEqual(channels)
    for (const [at, channel] of channels.entries())
      for (const field of ['name', 'url', 'id', 'logo', 'group', 'tvArchive', 'tvArchiveDuration', 'addedAt'] as const)
        expect(records[at][field]).toBe(channel[field])
  })

  it('is written and packed as the plain channels are', async () => {
    expect(JSON.stringify(records)).toBe(JSON.stringify(channels))
    expect(await packed(records)).toEqual(await packed(channels))
  })

  it('spreads and clones through its plain copy', () => {
    expect({ ...plainChannel(records[1]) }).toEqual({ name: 'Bare', url: 'http://h/2' })
    expect(structuredClone(plainChannel(records[0]))).toEqual(channels[0])
  })

  it('holds an empty piece', () => {
    expect(channelRecords(channelPiece([]))).toEqual([])
  })
})

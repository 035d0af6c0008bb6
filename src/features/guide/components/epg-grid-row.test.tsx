import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { Channel } from '@/domain/channel'
import type { EpgProgramme } from '../lib/epg-programme'
import { gridWindow } from '../lib/grid-geometry'
import { EpgGridRow } from './epg-grid-row'

const HOUR = 3_600_000
const now = Date.UTC(2024, 5, 1, 12)
const schedule: EpgProgramme[] = [
  { channelId: 'a', title: 'Earlier', start: now - 2 * HOUR, stop: now - HOUR },
  { channelId: 'a', title: 'On air', start: now - HOUR, stop: now + HOUR },
  { channelId: 'a', title: 'Later', start: now + HOUR, stop: now + 2 * HOUR },
]
vi.mock('../lib/epg-db', () => ({
  getProgrammesForChannel: async (channelId: string) => schedule.filter((p) => p.channelId === channelId),
}))

function renderRow(channel: Channel) {
  const calls = { select: vi.fn(), catchup: vi.fn() }
  render(
    <EpgGridRow
      channel={channel}
      epgVersion={0}
      now={now}
      window={gridWindow(now)}
      xtreamCredentials={{ server: 'http://h', username: 'u', password: 'p' }}
      onSelectChannel={calls.select}
      onPlayCatchup={calls.catchup}
      style={{}}
    />,
  )
  return calls
}

const block = (title: string) => screen.getByTitle(title) as HTMLButtonElement

afterEach(cleanup)

describe('EpgGridRow', () => {
  it('plays the live block, offers the archived past and never the future', async () => {
    const channel: Channel = {
      name: 'A',
      url: 'http://h/live/u/p/1.m3u8',
      id: 'a',
      tvArchive: true,
      tvArchiveDuration: 1,
    }
    const calls = renderRow(channel)
    await waitFor(() => expect(block('On air')).toBeTruthy())
    fireEvent.click(block('On air'))
    expect(calls.select).toHaveBeenCalledWith(channel)
    fireEvent.click(block('Earlier'))
    expect(calls.catchup).toHaveBeenCalledWith(channel, schedule[0])
    expect(block('Later').disabled).toBe(true)
    expect(screen.queryByText('No catch-up')).toBeNull()
  })

  it('marks the past of a channel without archive, and says when there is no guide data', async () => {
    renderRow({ name: 'A', url: 'http://h/live/u/p/1.m3u8', id: 'a' })
    await waitFor(() => expect(block('Earlier').disabled).toBe(true))
    expect(screen.getByText('No catch-up')).toBeTruthy()
  })

  it('shows "No guide data" for a channel the guide does not know', async () => {
    renderRow({ name: 'B', url: 'http://h/b', id: 'b' })
    expect(await screen.findByText('No guide data')).toBeTruthy()
  })
})

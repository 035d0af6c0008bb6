import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { Channel } from '@/domain/channel'
import { CatchUpScreen } from './catch-up-screen'

const channel = (name: string, group: string | undefined, tvArchive: boolean): Channel => ({
  name,
  url: `http://h/live/u/p/${name}.m3u8`,
  group,
  tvArchive,
  tvArchiveDuration: 3,
})

function renderScreen(channels: Channel[]) {
  const onBack = vi.fn()
  render(
    <CatchUpScreen
      channels={channels}
      epgVersion={0}
      xtreamCredentials={null}
      onBack={onBack}
      onSelectChannel={() => {}}
      onPlayCatchup={() => {}}
    />,
  )
  return onBack
}

afterEach(cleanup)

describe('CatchUpScreen', () => {
  it('lists categories of archive channels in code-unit order with their archive counts', () => {
    const onBack = renderScreen([
      channel('n1', 'news', true),
      channel('s1', 'Sports', true),
      channel('s2', 'Sports', false),
      channel('s3', 'Sports', true),
      channel('m1', 'Movies', false),
      channel('u1', undefined, true),
    ])
    const cards = screen.getAllByRole('button').slice(1)
    expect(cards.map((card) => card.textContent)).toEqual([
      'Sports2 channels',
      'Uncategorized1 channel',
      'news1 channel',
    ])

    fireEvent.click(cards[0])
    expect(screen.getByRole('heading').textContent).toBe('Sports')
    fireEvent.click(screen.getByRole('button', { name: 'Back' }))
    expect(screen.getByRole('heading').textContent).toBe('Catch Up')
    expect(onBack).not.toHaveBeenCalled()
    fireEvent.click(screen.getByRole('button', { name: 'Back' }))
    expect(onBack).toHaveBeenCalledOnce()
  })

  it('says so when no channel keeps an archive', () => {
    renderScreen([channel('m1', 'Movies', false)])
    expect(screen.getByText('No catch-up-capable channels in this playlist.')).toBeTruthy()
  })
})

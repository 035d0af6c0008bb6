import { beforeEach, describe, expect, it, vi } from 'vitest'
import { act, renderHook } from '@testing-library/react'
import { useFreshController } from '@/app/testing/controller-harness'
import type { Channel } from '@/domain/channel'
import type { Episode } from '@/domain/vod'
import { playerBackTarget } from './media'

const invoke = vi.fn()
vi.mock('@shell/core', () => ({
  invoke: (...args: unknown[]) => invoke(...args),
  convertFileSrc: (path: string) => `http://files${path}`,
}))

const h = useFreshController()

beforeEach(() => {
  invoke.mockReset()
})

const channel = (name: string, group = 'News'): Channel => ({ name, url: `http://s/${name}`, group, id: `${name}.id` })
const playing = () => h.app.getState().activeChannelName

async function lockGroup(group: string) {
  await h.parental.getState().setPin('1234')
  h.parental.getState().toggleLockedGroup(group)
}

describe('lock guard', () => {
  it('asks once, plays the channel asked for, drops an abandoned request, then asks no more', async () => {
    await lockGroup('Adult')
    const [first, second, third] = [channel('A1', 'Adult'), channel('A2', 'Adult'), channel('A3', 'Adult')]
    h.actions.guardedSelectChannel(first)
    expect(h.navigation.getState().pinModalOpen).toBe(true)
    expect(playing()).toBe('')
    // Closed without the PIN; the next request replaces the waiting one.
    h.navigation.setState({ pinModalOpen: false })
    h.actions.guardedSelectChannel(second)
    expect(await h.parental.getState().verifyPin('1234')).toBe(true)
    h.actions.handleUnlocked()
    expect(playing()).toBe('A2')
    h.actions.guardedSelectChannel(third)
    expect(playing()).toBe('A3')
  })

  it('a locked title opens its detail screen only after the PIN', async () => {
    await h.parental.getState().setPin('1234')
    h.parental.setState({ lockedVodIds: ['m1'] })
    const movie = { id: 'm1', name: 'Film', categoryId: 'c', url: 'http://s/m1.mp4' }
    h.actions.guardedSelectVod(movie)
    expect(h.navigation.getState().desktopScreen).toBe('home')
    await h.parental.getState().verifyPin('1234')
    h.actions.handleUnlocked()
    expect(h.navigation.getState().desktopScreen).toBe('movie-detail')
    expect(h.playback.getState().selectedVodItem).toEqual(movie)
  })
})

describe('catch-up', () => {
  const live: Channel = { name: 'News', url: 'http://x/live/u/p/1234.m3u8', id: 'news.guide', logo: 'https://l/n.png' }
  const start = new Date(2024, 2, 5, 9, 7).getTime()

  beforeEach(() =>
    h.app.getState().setLastLoadedSource({ kind: 'xtream', server: 'http://x/', username: 'u', password: 'p' }),
  )

  it.each([
    [45 * 60_000 + 29_000, 45],
    [20_000, 1],
    [30.5 * 60_000, 31],
  ])('a programme of %i ms asks for %i minutes under the channel name and the title', (length, minutes) => {
    h.actions.handlePlayCatchup(live, { title: 'Morning', start, stop: start + length })
    const state = h.app.getState()
    expect(state.activeChannelUrl).toBe(`http://x/timeshift/u/p/${minutes}/2024-03-05:09-07/1234.m3u8`)
    expect(state.activeChannelName).toBe('News · Morning')
    expect(state.activeChannelId).toBe('news.guide')
  })

  it('does nothing for a URL without a stream id or without an Xtream Codes account', () => {
    h.actions.handlePlayCatchup(
      { ...live, url: 'http://x/live/u/p/1234.ts' },
      { title: 'T', start, stop: start + 60_000 },
    )
    h.app.getState().setLastLoadedSource({ kind: 'url', url: 'http://a' })
    h.actions.handlePlayCatchup(live, { title: 'T', start, stop: start + 60_000 })
    expect(h.app.getState().activeChannelUrl).toBe('')
  })
})

describe('episodes and resume reports', () => {
  const episodes: Episode[] = Array.from({ length: 10 }, (_, index) => ({
    id: `e${index + 1}`,
    title: `Episode ${index + 1}`,
    season: 1,
    episodeNum: index + 1,
    url: `http://s/e${index + 1}.mp4`,
  }))

  it('steps through the sequence and stops at its ends', () => {
    h.actions.handlePlayEpisode(episodes[2], episodes)
    expect(h.actions.episodeNeighbours(episodes, h.app.getState().activeChannelId)).toMatchObject({
      playingEpisodeIndex: 2,
      nextEpisode: episodes[3],
      previousEpisode: episodes[1],
    })
    h.actions.handleNextEpisode()
    expect(playing()).toBe('Episode 4')
    h.actions.handlePlayEpisode(episodes[9], episodes)
    h.actions.handleNextEpisode()
    expect(playing()).toBe('Episode 10')
    expect(h.navigation.getState().desktopScreen).toBe('player')
  })

  it("the outgoing episode's last report lands on that episode, never on the next one", () => {
    h.actions.handlePlayEpisode(episodes[0], episodes)
    const report = h.actions.vodProgressReporter(
      h.app.getState().activeChannelId,
      h.profiles.getState().activeProfileId,
    )
    h.actions.handleNextEpisode()
    report(600, 1200)
    expect(Object.keys(h.app.getState().vodProgress)).toEqual(['e1'])
  })

  it('a report that arrives after a profile switch is not stored under the new profile', () => {
    h.actions.handlePlayEpisode(episodes[0], episodes)
    const report = h.actions.vodProgressReporter('e1', h.profiles.getState().activeProfileId)
    const other = h.profiles.getState().createProfile('Other', false, '#000000')
    h.profiles.getState().switchProfile(other.id)
    report(600, 1200)
    expect(h.app.getState().vodProgress).toEqual({})
  })
})

it.each([
  [{ playingRecordingId: 'rec_1', selectedSeriesItem: null, selectedVodItem: null }, 'recordings'],
  [
    { playingRecordingId: null, selectedSeriesItem: { id: 's', name: 'S', categoryId: 'c' }, selectedVodItem: null },
    'series-detail',
  ],
  [
    {
      playingRecordingId: null,
      selectedSeriesItem: null,
      selectedVodItem: { id: 'm', name: 'M', categoryId: 'c', url: 'http://m' },
    },
    'movie-detail',
  ],
  [{ playingRecordingId: null, selectedSeriesItem: null, selectedVodItem: null }, 'home'],
])('Back from the player leads by what played (%#)', (state, target) => {
  expect(playerBackTarget(state)).toBe(target)
})

describe('previous and next channel', () => {
  beforeEach(async () => {
    h.app.getState().setChannels([channel('Delta'), channel('alpha'), channel('Charlie', 'Adult'), channel('Bravo')])
    await lockGroup('Adult')
  })

  it('walk the A–Z order, pass over locked channels and stop at the ends', () => {
    h.actions.handleSelectChannel(channel('alpha'))
    h.actions.handleNext()
    expect(playing()).toBe('Bravo')
    h.actions.handleNext()
    expect(playing()).toBe('Delta')
    h.actions.handleNext()
    expect(playing()).toBe('Delta')
    h.actions.handleSelectChannel(channel('alpha'))
    h.actions.handlePrevious()
    expect(playing()).toBe('alpha')
  })

  it('opening Live TV after a movie selects the first selectable channel; a playing channel stays', () => {
    h.actions.handlePlayVod({ id: 'm', name: 'Film', categoryId: 'c', url: 'http://s/film.mp4' })
    h.actions.handleOpenLiveTv()
    expect(playing()).toBe('alpha')
    h.actions.handleSelectChannel(channel('Delta'))
    h.actions.handleOpenLiveTv()
    expect(playing()).toBe('Delta')
  })
})

it("a player's status texts redraw their own readers, not the page's playback values", () => {
  let pageRenders = 0
  renderHook(() => {
    pageRenders += 1
    return h.actions.usePlayback()
  })
  const status = renderHook(() => h.actions.usePlaybackStatus())
  act(() => h.actions.handlePlaybackStatusChange('Reconnecting (attempt 1 of 3)...', null))
  act(() => h.actions.handlePlaybackStatusChange(null, 'Network error: manifestLoadError'))
  expect(status.result.current).toEqual({ loadingMessage: null, errorMessage: 'Network error: manifestLoadError' })
  expect(pageRenders).toBe(1)
})

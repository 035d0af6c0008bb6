import { act, cleanup, render, screen } from '@testing-library/react'
import { createRef } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStores } from '@/testing/fresh-stores'
import type { VideoPlayerProps } from './video-player'

const shell = vi.hoisted(async () => (await import('@/testing/fake-job-shell')).createFakeJobShell())
vi.mock('@shell/core', async () => (await shell).core)
vi.mock('@shell/event', async () => (await shell).event)
vi.mock('../engine/hls-runtime', async () => (await import('../testing/fake-hls')).fakeRuntime())

async function freshPlayer() {
  const host = await shell
  host.reset()
  host.answerRecorder()
  await freshStores()
  const { useRecordingJobs } = await import('@/features/recordings')
  const { VideoPlayer } = await import('./video-player')
  // The controller follows recording events for the whole page.
  function Page(props: VideoPlayerProps) {
    useRecordingJobs()
    return <VideoPlayer {...props} />
  }
  const props: VideoPlayerProps = {
    activeChannelUrl: 'http://live.test/news.m3u8',
    activeChannelName: 'News',
    isFavorite: false,
    onToggleFavorite: vi.fn(),
    onPrevious: vi.fn(),
    onNext: vi.fn(),
    videoRef: createRef(),
  }
  const view = render(<Page {...props} offersRecording />)
  await vi.waitFor(() => expect(host.listenerCount('recording-finished')).toBe(1))
  const show = (more: Partial<VideoPlayerProps>) => view.rerender(<Page {...props} {...more} />)
  // The element's clock, as playback would move it.
  const playAt = (currentTime: number, duration: number) => {
    const video = props.videoRef.current!
    Object.defineProperty(video, 'duration', { configurable: true, value: duration })
    Object.defineProperty(video, 'currentTime', { configurable: true, writable: true, value: currentTime })
    act(() => {
      video.dispatchEvent(new Event('durationchange'))
      video.dispatchEvent(new Event('timeupdate'))
    })
  }
  const finish = (recordingId: string) =>
    act(() => host.emit('recording-finished', { recordingId, status: 'completed', error: null }))
  return { host, show, finish, playAt, props }
}

const button = (name: string) => screen.queryByRole('button', { name })
const click = (name: string) => act(async () => button(name)!.click())

beforeEach(() => {
  localStorage.clear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(cleanup)

describe('the Record control', () => {
  it('records what plays, keeps Stop across a channel change, and turns back only at the finished event', async () => {
    const page = await freshPlayer()
    await click('Record')
    await vi.waitFor(() => expect(button('Stop recording')).toBeTruthy())
    expect(page.host.invoke).toHaveBeenCalledWith('start_recording', {
      args: { url: 'http://live.test/news.m3u8', outputPath: expect.stringMatching(/^\/data\/recordings\/News — /) },
    })

    page.show({ activeChannelUrl: 'http://live.test/sport.m3u8', activeChannelName: 'Sport', offersRecording: true })
    await click('Stop recording')
    await vi.waitFor(() => expect(page.host.invoke).toHaveBeenCalledWith('stop_recording', { recordingId: 'rec_1' }))
    expect(button('Stop recording')).toBeTruthy()

    await page.finish('rec_1')
    expect(button('Record')).toBeTruthy()
  })

  it('is absent where recording is not offered, and a failed start leaves it idle', async () => {
    const page = await freshPlayer()
    page.host.answers.set('start_recording', () => {
      throw new Error('disk full')
    })
    await click('Record')
    await vi.waitFor(() => expect(page.host.invoke).toHaveBeenCalledWith('start_recording', expect.anything()))
    await act(async () => {})
    expect(button('Record')).toBeTruthy()
    page.show({})
    expect(button('Record')).toBeNull()
    expect(screen.getByRole('button', { name: 'Toggle favorite' })).toBeTruthy()
  })
})

describe('the Up-Next card', () => {
  it('comes back, with the advance at the end, after any change of URL, also back to the dismissed one', async () => {
    const page = await freshPlayer()
    const episode = (url: string) => ({ activeChannelUrl: url, nextUpTitle: 'Episode 2' })
    page.show(episode('http://vod.test/e1.mp4'))
    page.playAt(95, 100)
    expect(screen.queryByText('Up Next')).toBeTruthy()
    await click('Dismiss')
    expect(screen.queryByText('Up Next')).toBeNull()
    act(() => page.props.videoRef.current!.dispatchEvent(new Event('ended')))
    expect(page.props.onNext).not.toHaveBeenCalled()

    page.show(episode('http://vod.test/e2.mp4'))
    page.show(episode('http://vod.test/e1.mp4'))
    page.playAt(95, 100)
    expect(screen.queryByText('Up Next')).toBeTruthy()
    act(() => page.props.videoRef.current!.dispatchEvent(new Event('ended')))
    expect(page.props.onNext).toHaveBeenCalledTimes(1)
  })
})

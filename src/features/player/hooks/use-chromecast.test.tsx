import { act, renderHook, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CAST_SDK_URL } from '../cast/cast-sdk'
import { fakeVideo } from '../testing/fake-video'
import { useChromecast } from './use-chromecast'

vi.mock('@/api/providers/stalker/stalker-api', () => ({
  resolveStalkerStreamUrl: vi.fn(async () => 'http://portal.example/resolved/live.m3u8'),
}))

// A sender SDK that connects at once and records what it is asked to play.
function fakeSender() {
  const loaded: { contentId: string; contentType: string; metadata: { title?: string } }[] = []
  let onState: (event: { sessionState: string }) => void = () => {}
  const context = {
    setOptions: vi.fn(),
    addEventListener: (_: string, listener: typeof onState) => (onState = listener),
    removeEventListener: vi.fn(),
    requestSession: vi.fn(async () => onState({ sessionState: 'SESSION_STARTED' })),
    getCurrentSession: () => ({
      loadMedia: async (request: { media: (typeof loaded)[number] }) => loaded.push(request.media),
    }),
    endCurrentSession: vi.fn(() => onState({ sessionState: 'SESSION_ENDED' })),
  }
  vi.stubGlobal('cast', {
    framework: {
      CastContext: { getInstance: () => context },
      CastContextEventType: { SESSION_STATE_CHANGED: 'sessionstatechanged' },
      SessionState: { SESSION_STARTED: 'SESSION_STARTED', SESSION_RESUMED: 'SESSION_RESUMED' },
    },
  })
  vi.stubGlobal('chrome', {
    cast: {
      AutoJoinPolicy: { ORIGIN_SCOPED: 'origin_scoped' },
      media: {
        DEFAULT_MEDIA_RECEIVER_APP_ID: 'CC1AD845',
        MediaInfo: class {
          metadata = {}
          constructor(
            readonly contentId: string,
            readonly contentType: string,
          ) {}
        },
        GenericMediaMetadata: class {},
        LoadRequest: class {
          constructor(readonly media: unknown) {}
        },
      },
    },
  })
  return { context, loaded }
}

function announceSdk() {
  const script = document.head.querySelector(`script[src="${CAST_SDK_URL}"]`)
  expect(script).not.toBeNull()
  ;(window as unknown as { __onGCastApiAvailable: (ok: boolean) => void }).__onGCastApiAvailable(true)
}

afterEach(() => vi.unstubAllGlobals())

describe('useChromecast', () => {
  it('is never supported, and loads nothing, while the build leaves casting out', () => {
    const { result } = renderHook(() => useChromecast({ current: null }, 'http://a/live.m3u8', 'News', false))
    expect(result.current.isSupported).toBe(false)
    expect(document.head.querySelector('script')).toBeNull()
  })

  it('casts a resolved portal link as HLS, pauses the picture, and offers nothing for local files', async () => {
    const { context, loaded } = fakeSender()
    const { video } = fakeVideo()
    const ref = { current: video }
    const { result, rerender } = renderHook(({ url }) => useChromecast(ref, url, 'News', true), {
      initialProps: { url: 'stalker://play?cmd=ffrt%20http://x/ch/1' },
    })
    announceSdk()
    await waitFor(() => expect(result.current.isSupported).toBe(true))
    await act(() => result.current.toggleCast())
    expect(loaded[0]).toMatchObject({
      contentId: 'http://portal.example/resolved/live.m3u8',
      contentType: 'application/x-mpegURL',
      metadata: { title: 'News' },
    })
    expect(video.pause).toHaveBeenCalled()
    expect(result.current.isActive).toBe(true)
    await act(() => result.current.toggleCast())
    expect(context.endCurrentSession).toHaveBeenCalledWith(true)
    expect(result.current.isActive).toBe(false)
    rerender({ url: 'http://127.0.0.1:4567/files/rec.ts' })
    expect(result.current.isSupported).toBe(false)
  })
})

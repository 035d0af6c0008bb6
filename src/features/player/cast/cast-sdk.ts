// The cast sender script: a remote script that only a Chrome-family browser runs. It is part of
// a build only when the casting setting is on (VITE_KELVO_CASTING=on); off, nothing loads it and
// the policy does not name its host.
export const CASTING_ENABLED = import.meta.env.VITE_KELVO_CASTING === 'on'

export const CAST_SDK_URL = 'https://www.gstatic.com/cv/js/sender/v1/cast_sender.js?loadCastFramework=1'

/** The parts of the sender SDK the player uses. */
export interface CastSession {
  loadMedia: (request: unknown) => Promise<unknown>
}

export interface CastContext {
  setOptions: (options: { receiverApplicationId: string; autoJoinPolicy: string }) => void
  addEventListener: (type: string, listener: (event: { sessionState: string }) => void) => void
  removeEventListener: (type: string, listener: (event: { sessionState: string }) => void) => void
  requestSession: () => Promise<unknown>
  getCurrentSession: () => CastSession | null
  endCurrentSession: (stopCasting: boolean) => void
}

export interface CastGlobals {
  cast: {
    framework: {
      CastContext: { getInstance: () => CastContext }
      CastContextEventType: { SESSION_STATE_CHANGED: string }
      SessionState: { SESSION_STARTED: string; SESSION_RESUMED: string }
    }
  }
  chrome: {
    cast: {
      AutoJoinPolicy: { ORIGIN_SCOPED: string }
      media: {
        DEFAULT_MEDIA_RECEIVER_APP_ID: string
        MediaInfo: new (contentId: string, contentType: string) => { metadata: unknown }
        GenericMediaMetadata: new () => { title?: string }
        LoadRequest: new (media: unknown) => unknown
      }
    }
  }
}

type CastWindow = Window & Partial<CastGlobals> & { __onGCastApiAvailable?: (available: boolean) => void }

/** The SDK's globals, when it has loaded. */
export function castGlobals(): CastGlobals | null {
  const w = window as CastWindow
  return w.cast?.framework && w.chrome?.cast ? { cast: w.cast, chrome: w.chrome } : null
}

let pending: Promise<void> | undefined

/** One script element and one wait for the whole page; it never completes where the SDK is unavailable. */
export function loadCastSdk(): Promise<void> {
  pending ??= new Promise<void>((resolve) => {
    ;(window as CastWindow).__onGCastApiAvailable = (available) => {
      if (available) resolve()
    }
    const script = document.createElement('script')
    script.src = CAST_SDK_URL
    script.async = true
    document.head.appendChild(script)
  })
  return pending
}

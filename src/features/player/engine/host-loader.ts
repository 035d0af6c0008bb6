import { BaseLoader, type LoaderConfiguration, type LoaderContext, type RetryConfig } from 'hls.js'
import { httpFetch } from '@/api/providers/http'

// Provider streams rarely send CORS headers and the page's origin is our own: every manifest,
// key and segment request goes through the host's HTTP fetch instead of the web view's.
class StatusError extends Error {
  constructor(
    readonly code: number,
    text: string,
  ) {
    super(text)
  }
}

// hls.js's own rule: retry server errors and other non-4xx answers; a 4xx or a dropped
// connection is final here (the player's ladder decides what happens next).
function shouldRetry(config: RetryConfig | null | undefined, retries: number, code: number): boolean {
  if (!config) return false
  const retry = retries < config.maxNumRetry && code > 0 && (code < 400 || code > 499)
  return config.shouldRetry
    ? config.shouldRetry(config, retries, false, { url: '', data: undefined, code }, retry)
    : retry
}

function requestHeaders(context: LoaderContext): Headers {
  const headers = new Headers(context.headers)
  if (context.rangeEnd) headers.set('Range', `bytes=${context.rangeStart}-${context.rangeEnd - 1}`)
  return headers
}

async function readData(response: Response, context: LoaderContext): Promise<string | ArrayBuffer> {
  if (context.responseType === 'arraybuffer') return response.arrayBuffer()
  return response.text()
}

export class HostLoader extends BaseLoader {
  private controller: AbortController | null = null
  private response: Response | null = null

  protected abortInternal(): void {
    self.clearTimeout(this.retryTimeout)
    if (this.controller && !this.stats.loading.end) {
      this.stats.aborted = true
      this.controller.abort()
    }
  }

  protected getNetworkDetails(): Response | null {
    return this.response
  }

  protected resetInternalLoader(): void {
    this.response = null
  }

  getCacheAge(): number | null {
    const age = this.response?.headers.get('age')
    return age ? parseFloat(age) : null
  }

  getResponseHeader(name: string): string | null {
    return this.response?.headers.get(name) ?? null
  }

  protected loadInternal(): void {
    const { config, context } = this
    if (!config || !context) return
    this.stats.loading.first = 0
    this.stats.loaded = 0
    this.stats.aborted = false
    this.controller = new AbortController()
    const { maxTimeToFirstByteMs, maxLoadTimeMs } = config.loadPolicy
    config.timeout =
      maxTimeToFirstByteMs && Number.isFinite(maxTimeToFirstByteMs) ? maxTimeToFirstByteMs : maxLoadTimeMs
    self.clearTimeout(this.requestTimeout)
    this.requestTimeout = self.setTimeout(() => this.loadtimeout(), config.timeout)
    void this.fetchOnce(context, config, this.controller)
  }

  private async fetchOnce(context: LoaderContext, config: LoaderConfiguration, controller: AbortController) {
    const stats = this.stats
    try {
      const response = await httpFetch(context.url, { headers: requestHeaders(context), signal: controller.signal })
      if (controller !== this.controller) return
      this.response = response
      const first = Math.max(self.performance.now(), stats.loading.start)
      self.clearTimeout(this.requestTimeout)
      config.timeout = config.loadPolicy.maxLoadTimeMs
      this.requestTimeout = self.setTimeout(() => this.loadtimeout(), config.timeout - (first - stats.loading.start))
      if (!response.ok) throw new StatusError(response.status, response.statusText || 'bad network response')
      stats.loading.first = first
      const data = await readData(response, context)
      if (controller !== this.controller || !this.callbacks) return
      self.clearTimeout(this.requestTimeout)
      stats.loading.end = Math.max(self.performance.now(), stats.loading.first)
      stats.loaded = stats.total = typeof data === 'string' ? data.length : data.byteLength
      this.callbacks.onProgress?.(stats, context, data, response)
      this.callbacks.onSuccess({ url: response.url, data, code: response.status }, stats, context, response)
    } catch (error) {
      self.clearTimeout(this.requestTimeout)
      if (stats.aborted || controller !== this.controller || !this.callbacks) return
      const code = error instanceof StatusError ? error.code : 0
      if (shouldRetry(config.loadPolicy.errorRetry, stats.retry, code)) this.retry(config.loadPolicy.errorRetry!)
      else
        this.callbacks.onError(
          { code, text: error instanceof Error ? error.message : String(error) },
          context,
          this.response,
          stats,
        )
    }
  }
}

import { describe, expect, it } from 'vitest'
import { ChannelSchema } from '@/domain/channel'
import { decodeStalkerStreamUrl, encodeStalkerStreamUrl, isStalkerStreamUrl, portalUrl } from './stalker-urls'

describe('portal addresses', () => {
  it('joins the API path without a doubled slash', () => {
    expect(portalUrl('http://p.tv/c/', 'a=1')).toBe('http://p.tv/c/portal.php?a=1')
    expect(portalUrl('http://p.tv/c', 'a=1')).toBe('http://p.tv/c/portal.php?a=1')
  })

  it('round-trips server, MAC and a command with a space through the pseudo-URL', () => {
    const url = encodeStalkerStreamUrl('http://p.tv/c/', '00:1A:79:00:00:01', 'ffrt http://localhost/ch/353?a=1&b=2')
    expect(url).toBe(
      'stalker://play?server=http%3A%2F%2Fp.tv%2Fc%2F&mac=00%3A1A%3A79%3A00%3A00%3A01&cmd=ffrt+http%3A%2F%2Flocalhost%2Fch%2F353%3Fa%3D1%26b%3D2',
    )
    expect(isStalkerStreamUrl(url)).toBe(true)
    expect(ChannelSchema.safeParse({ name: 'n', url }).data?.url).toBe(url)
    expect(decodeStalkerStreamUrl(url)).toEqual({
      server: 'http://p.tv/c/',
      macAddress: '00:1A:79:00:00:01',
      cmd: 'ffrt http://localhost/ch/353?a=1&b=2',
    })
  })

  it.each([
    'http://p.tv/live.m3u8',
    'stalker://play',
    'stalker://play?server=s&mac=m',
    'stalker://play?server=s&mac=m&cmd=',
  ])('does not decode %j', (url) => {
    expect(decodeStalkerStreamUrl(url)).toBeUndefined()
  })
})

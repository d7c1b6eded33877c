package com.zelvaro.zelvaromobile.jni.billing;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

public final class BillingJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";

    private BillingJNI() {}

    public static void retrieveIAPItems() {
        Recorder.record(CLASS, "retrieveIAPItems");
    }

    /**
     * The offers scripted with Script.addOffer and addNullOffer; null when "BillingJNI.getIAPObjects"
     * is set, and a null list when "BillingIAPObjectsVector.objects" is set.
     */
    public static BillingIAPObjectsVector getIAPObjects() {
        Recorder.record(CLASS, "getIAPObjects");
        if (Script.has("BillingJNI.getIAPObjects")) return null;
        BillingIAPObjectsVector v = new BillingIAPObjectsVector();
        if (Script.has("BillingIAPObjectsVector.objects")) {
            v.objects = null;
            return v;
        }
        for (String[] o : Script.offers()) {
            if (o == null) {
                v.objects.add(null);
                continue;
            }
            BillingIAPObjectDescription d = new BillingIAPObjectDescription();
            d.description = o[0];
            d.name = o[1];
            d.localizedPrice = o[2];
            d.optional_localizedOldPrice = o[3];
            d.purchaseIdentifier = o[4];
            v.objects.add(d);
        }
        return v;
    }

    public static void doPurchaseIAPItem(String productId, int userId) {
        Recorder.record(CLASS, "doPurchaseIAPItem", productId, userId);
    }
}

package com.zelvaro.zelvaromobile.jni.billing;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

public final class BillingJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";

    private BillingJNI() {}

    public static void retrieveIAPItems() {
        Recorder.record(CLASS, "retrieveIAPItems");
    }

    /** The offers scripted with Script.addOffer; null when "BillingJNI.getIAPObjects" is set to null. */
    public static BillingIAPObjectsVector getIAPObjects() {
        Recorder.record(CLASS, "getIAPObjects");
        if (Script.has("BillingJNI.getIAPObjects")) return null;
        BillingIAPObjectsVector v = new BillingIAPObjectsVector();
        for (String[] o : Script.offers()) {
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
